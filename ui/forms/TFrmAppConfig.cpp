// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TFrmAppConfig.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/TIniFile.h"
#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uThemes.h"
#include "widgets/TSkinController.h"

namespace qlx {

namespace {

// This is the side of the picture label. The drawings are 20 px smaller and are drawn at (10, 10),
// which leaves a 10 px white border.
constexpr int kPictureSize = 180;
// Language numbers 0 to 10 are tried, and one with an empty name gets no row. Row and language
// number can then differ, so reads and writes go through the item data.
constexpr int kLanguageSlots = 11;

// A simple drawing of a collector: its case, six sockets and how it connects.
QPixmap collectorPicture(const QString& connection, const QColor& colour)
{
    // 160 × 160 px, transparent, so the white canvas of drawCollectorPicture shows around the
    // case.
    QPixmap pixmap(kPictureSize - 20, kPictureSize - 20);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour.darker(150), 2));
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(10, 30, 140, 90), 12, 12);
    p.setBrush(Qt::white);
    // Six sockets are spaced 21 px apart, from x 28 to x 133, inside the case that spans x 10 to
    // 150.
    for (int i = 0; i < 6; ++i)
        p.drawEllipse(QPointF(28 + i * 21, 105), 6, 6);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(18);
    p.setFont(font);
    p.drawText(QRectF(10, 40, 140, 40), Qt::AlignCenter, QStringLiteral("Hexbox"));
    p.setPen(Qt::black);
    font.setPixelSize(14);
    p.setFont(font);
    // The connection text goes below the case, across the full width.
    p.drawText(QRectF(0, 125, 160, 30), Qt::AlignCenter, connection);
    return pixmap;
}

} // namespace

TFrmAppConfig::TFrmAppConfig(TSkinController* skin, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_skin(skin)
{
    setObjectName(QStringLiteral("FrmAppConfig"));
    setWindowTitle(tr("设置"));
    const TGlobals& g = Globals();
    const TLanguageTexts& t = LangTexts();

    // There is one picture per interface row, in the order the combo lists them.
    m_images = {collectorPicture(QStringLiteral("USB"), QColor(0x2c, 0x6f, 0xbb)),
                collectorPicture(QStringLiteral("Mini USB"), QColor(0x3a, 0x9a, 0x5b)),
                collectorPicture(tr("RS-232 / 无线"), QColor(0xc0, 0x7a, 0x1a))};

    cbInterface = new QComboBox(this);
    cbInterface->setObjectName(QStringLiteral("cbInterface"));
    // The item data holds the interface numbers (1, 9, 2) kept in setup.ini, which are not in row
    // order.
    cbInterface->addItem(t.UInterface2, 1);
    cbInterface->addItem(QStringLiteral("Hexbox Mini USB"), 9);
    cbInterface->addItem(t.UInterface3, 2);
    lblTablet = new QLabel(QStringLiteral("Expert"), this);
    lblTablet->setObjectName(QStringLiteral("lblTablet"));
    lblTablet->hide();
    // In tablet mode only the label shows. The hidden combo still holds a selection, and OK writes
    // it.
    if (g.TabletMode) {
        cbInterface->hide();
        lblTablet->show();
    }

    cbLanguage = new QComboBox(this);
    cbLanguage->setObjectName(QStringLiteral("cbLanguage"));
    for (int n = 0; n < kLanguageSlots; ++n) {
        const QString name = LanguageName(n);
        if (!name.isEmpty())
            cbLanguage->addItem(name, n);
    }

    cbSkin = new QComboBox(this);
    cbSkin->setObjectName(QStringLiteral("cbSkin"));
    cbSkin->addItems({t.USkin1, t.USkin2, t.USkin3, t.USkin4, t.USkin5});

    // In the order of the themes' numbers in setup.ini.
    cbTheme = new QComboBox(this);
    cbTheme->setObjectName(QStringLiteral("cbTheme"));
    cbTheme->addItems({tr("浅色"), tr("深色"), tr("高对比度")});

    Image = new QLabel(this);
    Image->setObjectName(QStringLiteral("Image"));
    Image->setFixedSize(kPictureSize, kPictureSize);

    btnOK = new QPushButton(tr("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(tr("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    // What the dialog opened with; OK compares against these, not against values in
    // memory that an import may have changed for the open experiment.
    const TIniFile ini(g.SetupIniPath());
    m_openedLanguage = ini.ReadInteger(QStringLiteral("Language"), QStringLiteral("Active"), 0);
    m_openedInterface = ini.ReadInteger(QStringLiteral("Config"), QStringLiteral("Interface"), 1);
    // findData gives -1 when the stored number has no row, which leaves the combo empty. okClicked
    // then keeps the opened value.
    cbLanguage->setCurrentIndex(cbLanguage->findData(m_openedLanguage));
    cbInterface->setCurrentIndex(cbInterface->findData(m_openedInterface));
    // Drawn here by hand, because the index above was set before the combo's signal is connected.
    drawCollectorPicture();
    // A skin index outside the five rows leaves the combo empty.
    cbSkin->setCurrentIndex(g.SkinIndex >= 0 && g.SkinIndex < cbSkin->count() ? g.SkinIndex : -1);
    // ThemeOf turns the stored index into a TTheme whose number is the combo row.
    cbTheme->setCurrentIndex(static_cast<int>(ThemeOf(g.ThemeIndex)));
    // The skins dress the light theme only.
    cbSkin->setEnabled(cbTheme->currentIndex() == static_cast<int>(TTheme::Light));

    auto* form = new QFormLayout;
    auto* interfaceRow = new QHBoxLayout;
    interfaceRow->addWidget(cbInterface);
    interfaceRow->addWidget(lblTablet);
    form->addRow(tr("采集器选择"), interfaceRow);
    form->addRow(tr("语言选择"), cbLanguage);
    form->addRow(tr("界面选择"), cbSkin);
    form->addRow(tr("配色主题"), cbTheme);
    auto* body = new QHBoxLayout;
    body->addLayout(form, 1);
    body->addWidget(Image);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(buttons);
    // SetFixedSize keeps the dialog at its layout's size, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The connections come after the initial values, so setting those values started no preview
    // and no redraw.
    connect(cbInterface, &QComboBox::currentIndexChanged, this, &TFrmAppConfig::drawCollectorPicture);
    connect(cbSkin, &QComboBox::currentIndexChanged, this, &TFrmAppConfig::skinChanged);
    connect(cbTheme, &QComboBox::currentIndexChanged, this, &TFrmAppConfig::themeChanged);
    connect(btnOK, &QPushButton::clicked, this, &TFrmAppConfig::okClicked);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmAppConfig::~TFrmAppConfig()
{
    // Undoes a preview after Cancel; after OK it is the chosen skin already.
    if (m_skin) {
        // The skin is always reset from the globals, and the theme only when it differs. After OK
        // the globals already hold the choice, so nothing visibly changes.
        m_skin->SetSkin(Globals().SkinIndex);
        if (m_skin->Theme() != ThemeOf(Globals().ThemeIndex))
            m_skin->SetTheme(ThemeOf(Globals().ThemeIndex));
    }
}

void TFrmAppConfig::drawCollectorPicture()
{
    QPixmap canvas(kPictureSize, kPictureSize);
    canvas.fill(Qt::white);
    if (!m_images.isEmpty()) {
        // An empty combo (-1) shows the first picture, and the modulo keeps any row within the
        // three pictures.
        const int row = std::max(cbInterface->currentIndex(), 0);
        QPainter painter(&canvas);
        painter.drawPixmap(10, 10, m_images[row % m_images.size()]);
    }
    Image->setPixmap(canvas);
}

void TFrmAppConfig::skinChanged(int row)
{
    // Row -1, a cleared combo, starts no preview.
    if (m_skin && row >= 0)
        m_skin->SetSkin(row);
}

void TFrmAppConfig::themeChanged(int row)
{
    if (row < 0)
        return;
    // A dark or high-contrast theme disables the skin list but keeps its selection.
    cbSkin->setEnabled(row == static_cast<int>(TTheme::Light));
    if (m_skin)
        m_skin->SetTheme(ThemeOf(row));
}

void TFrmAppConfig::okClicked()
{
    TGlobals& g = Globals();
    // A setting with no row in the lists (an interface the lists do not offer, a
    // language without a name) is kept as it was rather than overwritten.
    const int interfaceType = cbInterface->currentIndex() >= 0 ? cbInterface->currentData().toInt() : m_openedInterface;
    const int language = cbLanguage->currentIndex() >= 0 ? cbLanguage->currentData().toInt() : m_openedLanguage;
    const int skin = cbSkin->currentIndex() >= 0 ? cbSkin->currentIndex() : g.SkinIndex;
    // Only the collector and the language are compared with the values the dialog opened with.
    // Skin and theme never ask for a restart.
    m_restartNeeded = interfaceType != m_openedInterface || language != m_openedLanguage;
    // The collector and the language take effect when the program starts again; the
    // running program keeps the ones its objects were made for.
    g.SkinIndex = skin;
    // Themes take effect at once, like skins.
    if (cbTheme->currentIndex() >= 0)
        g.ThemeIndex = cbTheme->currentIndex();
    // All four keys are written on every OK, changed or not.
    TIniFile ini(g.SetupIniPath());
    ini.WriteInteger(QStringLiteral("Config"), QStringLiteral("Interface"), interfaceType);
    ini.WriteInteger(QStringLiteral("Language"), QStringLiteral("Active"), language);
    ini.WriteInteger(QStringLiteral("Config"), QStringLiteral("Skin"), skin);
    ini.WriteInteger(QStringLiteral("Config"), QStringLiteral("Theme"), g.ThemeIndex);
    accept();
}

} // namespace qlx
