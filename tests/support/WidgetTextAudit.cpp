// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "WidgetTextAudit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>
#include <QTreeView>

#include <cmath>

namespace qlxtest {

namespace {

// U+2026, the one-character ellipsis; elidedMark reports any checked text that carries it.
constexpr QChar kEllipsis(0x2026);
// Rows of an item view looked at; a long data table repeats what its first screen shows.
constexpr int kMaxRows = 200;

// Gives the text as drawn: "Save && &Quit" becomes "Save & Quit". Each "&&" is parked on the
// private-use character U+E000 while single ampersands are removed, then put back as one "&".
QString withoutMnemonic(QString text)
{
    // "&&" is a literal ampersand; a single "&" marks the shortcut letter and is not drawn.
    text.replace(QStringLiteral("&&"), QString(QChar(0xE000)));
    text.remove(u'&');
    text.replace(QChar(0xE000), u'&');
    return text;
}

// Rich text, whether set as such or guessed by Qt for AutoText, is parsed as HTML and reduced to
// its characters, so tags are neither searched for Chinese nor measured. Plain text passes through
// unchanged.
QString plainText(const QString& text, Qt::TextFormat format)
{
    if (format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text))) {
        QTextDocument doc;
        doc.setHtml(text);
        return doc.toPlainText();
    }
    return text;
}

// The advance of the widest line: for "OK\nCancel" it is the width of "Cancel", because each line
// needs only its own width across.
int textWidth(const QFontMetrics& fm, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(u'\n'))
        widest = qMax(widest, fm.horizontalAdvance(line));
    return widest;
}

// Walks the widget tree below one root and gathers findings of four kinds. m_findings, m_seen and
// m_menus are never cleared, so a second Run on the same instance would add only new findings and
// would skip menus already walked.
class Auditor {
public:
    // The options are held by reference and must outlive the Auditor; AuditWidgetTexts uses it
    // only within one call.
    Auditor(QWidget* root, const WidgetTextAuditOptions& options)
        : m_root(root)
        , m_options(options)
    { }

    QList<WidgetTextFinding> Run()
    {
        // Layouts are settled first so that the sizes and style rectangles measured during the
        // walk are the ones the widgets would show. The root is then visited as if it were not
        // inside user data.
        settle(m_root);
        visit(m_root, false);
        return m_findings;
    }

private:
    // Every finding passes through here. The caller's ignore filter drops it first. A key made of
    // kind, path and text, joined by the unit separator, then drops repeats. A tool box's children
    // walked once per page are reported once. Because detail is not in the key, a label whose text
    // is both too wide and too high keeps only the first detail.
    void add(WidgetTextFinding::Kind kind, const QString& path, const QString& text, const QString& detail = QString())
    {
        WidgetTextFinding finding{kind, path, text, detail};
        if (m_options.ignore && m_options.ignore(finding))
            return;
        const QString key = QString::number(int(kind)) + u'\x1f' + path + u'\x1f' + text;
        if (m_seen.contains(key))
            return;
        m_seen.insert(key);
        m_findings.append(finding);
    }

    // Texts inside user data (see isUserData) are content and not interface, so Chinese in them is
    // not reported. Callers pass false for texts that are always the program's own, such as
    // titles, placeholders and spin box affixes.
    void chinese(const QString& path, const QString& text, bool userData)
    {
        if (m_options.checkChinese && !userData && ContainsChinese(text))
            add(WidgetTextFinding::Kind::Chinese, path, text);
    }

    // Only texts that carry the ellipsis character themselves count here. Elision that Qt does
    // while painting is found instead by measuring tabs, header sections and cells.
    void elidedMark(const QString& path, const QString& text)
    {
        if (m_options.checkFit && text.contains(kEllipsis))
            add(WidgetTextFinding::Kind::Elided, path, text, QStringLiteral("shown with an ellipsis"));
    }

    // `what` names the unit in the detail: with the default, needed 120 and room 96 give "needs
    // 120 px, has 96".
    void overflow(const QString& path, const QString& text, int needed, int room,
                  const QString& what = QStringLiteral("px"))
    {
        if (m_options.checkFit && needed > room)
            add(WidgetTextFinding::Kind::Overflow, path, text,
                QStringLiteral("needs %1 %3, has %2").arg(needed).arg(room).arg(what));
    }

    // Repeated so that layout requests posted while a round activates layouts are delivered and
    // acted on in the next round. Each round sends the pending LayoutRequest events of all
    // objects, then activates the widget's own layout and every layout below it.
    static void settle(QWidget* widget)
    {
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            if (widget->layout())
                widget->layout()->activate();
            for (QLayout* layout : widget->findChildren<QLayout*>())
                layout->activate();
        }
    }

    // Asks the caller's predicate about the widget and each ancestor up to and including the root,
    // so a widget anywhere inside a part marked as user data counts too. With no predicate,
    // nothing is user data.
    bool isUserData(const QWidget* widget) const
    {
        if (!m_options.userData)
            return false;
        for (const QWidget* w = widget; w; w = w->parentWidget()) {
            if (m_options.userData(w))
                return true;
            if (w == m_root)
                break;
        }
        return false;
    }

    // Width of the part of `widget` its ancestors let show, up to the window or a
    // scrolled viewport (whose content the user can scroll to).
    int visibleWidth(const QWidget* widget) const
    {
        QRect visible = widget->rect();
        QPoint offset(0, 0);
        const QWidget* child = widget;
        for (const QWidget* parent = widget->parentWidget(); parent && !child->isWindow();
             parent = parent->parentWidget()) {
            offset += child->pos();
            // The walk stops at a scroll area's viewport. Its rect only frames the part scrolled
            // into view, so it would wrongly cut content the user can scroll to.
            if (auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
                area && area->viewport() == parent)
                break;
            // Each ancestor's rect is moved into the widget's coordinates by the summed offsets. A
            // widget at x 150 and 100 px wide, in a parent 200 px wide, keeps 50 px.
            visible &= parent->rect().translated(-offset);
            child = parent;
        }
        return qMax(0, visible.width());
    }

    // Reports only what ancestors cut off, and only when they cut something. `needed` is capped at
    // the widget's width, so text wider than the widget itself, which is overflow's case, does not
    // swell this figure.
    void clipped(const QWidget* widget, const QString& path, const QString& text, int needed)
    {
        const int room = visibleWidth(widget);
        if (room < widget->width())
            overflow(path, text, qMin(needed, widget->width()), room, QStringLiteral("px (cut by the window)"));
    }

    // Controls a user reaches by Tab or a click. The edit inside a spin or combo box
    // and a view's viewport are read as the control that holds them. A widget that
    // hands its focus on (a tab widget to its tab bar) is still one a reader lists.
    static bool takesFocus(const QWidget* widget)
    {
        if (widget->isWindow() || widget->focusPolicy() == Qt::NoFocus || !widget->isEnabled())
            return false;
        const QWidget* parent = widget->parentWidget();
        // A focus proxy's target and the line edit of a spin or combo box are named by their
        // owner, which is checked on its own visit.
        if (!parent || parent->focusProxy() == widget || qobject_cast<const QAbstractSpinBox*>(parent) ||
            qobject_cast<const QComboBox*>(parent))
            return false;
        // Children of a scroll area's viewport are left out, such as a scroll area's content
        // widget or an item view's open editor.
        auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
        if (area && area->viewport() == parent)
            return false;
        auto* own = qobject_cast<const QAbstractScrollArea*>(parent);
        return !(own && own->viewport() == widget);
    }

    // Only reachable controls are checked. The detail gives the accessible role number in hex, so
    // that an unnamed control can be told apart by kind.
    void unnamed(QWidget* widget, const QString& path)
    {
        if (!m_options.checkNames || !takesFocus(widget))
            return;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        if (!face)
            add(WidgetTextFinding::Kind::Unnamed, path, QString(), QStringLiteral("no accessible interface"));
        else if (face->text(QAccessible::Name).trimmed().isEmpty())
            add(WidgetTextFinding::Kind::Unnamed, path, QString(),
                QStringLiteral("role 0x%1 without a name").arg(int(face->role()), 0, 16));
    }

    void visit(QWidget* widget, bool parentUserData)
    {
        // The steps run in this order for each widget: focus name, the texts any widget may have,
        // its actions, the branch for its type, spin box texts, and last its children, which
        // inherit userData.
        const QString path = ObjectPath(widget, m_root);
        unnamed(widget, path);
        const bool userData = parentUserData || isUserData(widget);
        // A window title is checked only for windows and the root, and never as user data.
        if (widget->isWindow() || widget == m_root)
            chinese(path + QStringLiteral(":title"), widget->windowTitle(), false);
        chinese(path + QStringLiteral(":hint"), widget->toolTip(), userData);
        chinese(path + QStringLiteral(":status"), widget->statusTip(), userData);
        chinese(path + QStringLiteral(":whatsThis"), widget->whatsThis(), userData);
        for (QAction* action : widget->actions())
            visitAction(action, path, userData);

        // Order matters where types derive from one another: QHeaderView is a QAbstractItemView,
        // so it is tested before item views, or its sections would be read as cells.
        if (auto* label = qobject_cast<QLabel*>(widget))
            visitLabel(label, path, userData);
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            visitButton(button, path, userData);
        else if (auto* box = qobject_cast<QGroupBox*>(widget))
            visitGroupBox(box, path, userData);
        else if (auto* tabs = qobject_cast<QTabBar*>(widget))
            visitTabBar(tabs, path, userData);
        else if (auto* header = qobject_cast<QHeaderView*>(widget))
            visitHeader(header, path, userData);
        else if (auto* combo = qobject_cast<QComboBox*>(widget))
            visitCombo(combo, path, userData);
        else if (auto* view = qobject_cast<QAbstractItemView*>(widget))
            visitItemView(view, path, userData);
        else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            // The placeholder is always the program's text, unlike the entered text, which may be
            // user data.
            chinese(path + QStringLiteral(":placeholder"), edit->placeholderText(), false);
            chinese(path, edit->text(), userData);
        } else if (auto* text = qobject_cast<QTextEdit*>(widget)) {
            chinese(path, text->toPlainText(), userData);
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
            chinese(path, plain->toPlainText(), userData);
        } else if (auto* progress = qobject_cast<QProgressBar*>(widget)) {
            // A progress bar's text counts only when it is drawn.
            if (progress->isTextVisible())
                chinese(path, progress->text(), userData);
        } else if (auto* menuBar = qobject_cast<QMenuBar*>(widget)) {
            visitMenuBar(menuBar, path);
        } else if (auto* toolBar = qobject_cast<QToolBar*>(widget)) {
            visitToolBar(toolBar, path);
        }
        // Spin boxes match none of the branches above. The value they show is read from the line
        // edit inside them when the children are visited; here only their fixed texts are checked.
        if (auto* spin = qobject_cast<QSpinBox*>(widget)) {
            chinese(path + QStringLiteral(":prefix"), spin->prefix(), false);
            chinese(path + QStringLiteral(":suffix"), spin->suffix(), false);
        } else if (auto* dspin = qobject_cast<QDoubleSpinBox*>(widget)) {
            chinese(path + QStringLiteral(":prefix"), dspin->prefix(), false);
            chinese(path + QStringLiteral(":suffix"), dspin->suffix(), false);
        }
        if (auto* spinBox = qobject_cast<QAbstractSpinBox*>(widget))
            chinese(path + QStringLiteral(":special"), spinBox->specialValueText(), false);

        visitChildren(widget, userData);
    }

    void visitChildren(QWidget* widget, bool userData)
    {
        // With allPages, a stacked widget or tool box is walked page by page in place of its
        // children, so pages not shown are checked too. Without it, only children visible to the
        // root are walked.
        if (m_options.allPages) {
            if (auto* stack = qobject_cast<QStackedWidget*>(widget)) {
                visitPages(stack, userData);
                return;
            }
            if (auto* toolBox = qobject_cast<QToolBox*>(widget)) {
                visitToolBoxPages(toolBox, userData);
                return;
            }
        }
        const QString path = ObjectPath(widget, m_root);
        // Walking a page may make or drop widgets: the list is taken first and each
        // child is checked to be still there.
        for (const QPointer<QWidget>& child : widgetChildren(widget)) {
            if (!child)
                continue;
            // A pop-up menu the widget owns is part of it, shown or not.
            if (auto* menu = qobject_cast<QMenu*>(child); menu && menu->isWindow())
                visitMenu(menu, path, userData);
            else if (!child->isWindow() && child->isVisibleTo(m_root))
                visit(child, userData);
        }
    }

    // QPointer turns null if a child is deleted while earlier children are walked, which the
    // callers test before each visit.
    static QList<QPointer<QWidget>> widgetChildren(const QWidget* widget)
    {
        QList<QPointer<QWidget>> children;
        for (QObject* object : widget->children())
            if (auto* child = qobject_cast<QWidget*>(object))
                children.append(child);
        return children;
    }

    // When the stack belongs to a tab widget, pages are switched through the tab widget so that
    // its tab bar follows, and pages whose tabs are hidden are skipped. The page shown on entry is
    // not switched to during the loop, and it is shown again at the end.
    void visitPages(QStackedWidget* stack, bool userData)
    {
        auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget());
        const int current = stack->currentIndex();
        auto select = [&](int index) {
            if (tabs)
                tabs->setCurrentIndex(index);
            else
                stack->setCurrentIndex(index);
            settle(stack);
        };
        for (int i = 0; i < stack->count(); ++i) {
            if (tabs && !tabs->isTabVisible(i))
                continue;
            if (i != current)
                select(i);
            // A page is visited only if it is visible to the root once it has been selected.
            if (QWidget* page = stack->widget(i); page && page->isVisibleTo(m_root))
                visit(page, userData);
        }
        if (stack->currentIndex() != current)
            select(current);
    }

    // Every child of the tool box is walked once per open page, so the page buttons present on
    // each page are reached again and again; add drops the repeats. The page open on entry is
    // selected again at the end.
    void visitToolBoxPages(QToolBox* toolBox, bool userData)
    {
        const int current = toolBox->currentIndex();
        for (int i = 0; i < toolBox->count(); ++i) {
            if (i != current) {
                toolBox->setCurrentIndex(i);
                settle(toolBox);
            }
            // The page's tab is a button among the tool box's children; walk them all
            // while this page is open.
            for (const QPointer<QWidget>& child : widgetChildren(toolBox)) {
                if (child && !child->isWindow() && child->isVisibleTo(m_root))
                    visit(child, userData);
            }
        }
        if (toolBox->currentIndex() != current) {
            toolBox->setCurrentIndex(current);
            settle(toolBox);
        }
    }

    void visitLabel(QLabel* label, const QString& path, bool userData)
    {
        // A label that shows a picture draws no text.
        if (label->text().isEmpty() || (!label->pixmap().isNull()))
            return;
        // Only a label with a buddy treats "&" as a shortcut mark; without one the ampersand is
        // drawn as it stands.
        const QString shown =
            plainText(label->buddy() ? withoutMnemonic(label->text()) : label->text(), label->textFormat());
        chinese(path, shown, userData);
        elidedMark(path, shown);
        if (!m_options.checkFit || shown.trimmed().isEmpty())
            return;
        // The margin lies inside the contents rect, so it is taken off each side again.
        const QRect contents =
            label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
        const QFontMetrics fm(label->font());
        // Wrapped text is checked twice. It must be no taller than its height-for-width at the
        // current width, and its widest word must fit across, because a word cannot be broken.
        if (label->wordWrap()) {
            const int neededHeight = label->heightForWidth(label->width());
            overflow(path, shown, neededHeight, label->height(), QStringLiteral("px high"));
            int widestWord = 0;
            // A zero-width space is a place to break as much as a blank is.
            for (const QString& word :
                 shown.split(QRegularExpression(QStringLiteral("[\\s\\x{200B}]+")), Qt::SkipEmptyParts))
                widestWord = qMax(widestWord, fm.horizontalAdvance(word));
            overflow(path, shown, widestWord, contents.width());
            // For wrapped text, the widest word is what must stay in view, capped at the label's
            // width.
            clipped(label, path, shown, qMin(label->width(), widestWord));
            return;
        }
        // Rich text is measured by a document in the label's font with no margin, and rounded up,
        // so an ideal width of 83.2 needs 84 px.
        int needed = textWidth(fm, shown);
        if (label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()))) {
            QTextDocument doc;
            doc.setDefaultFont(label->font());
            doc.setDocumentMargin(0);
            doc.setHtml(label->text());
            needed = int(std::ceil(doc.idealWidth()));
        }
        // A negative indent, which is Qt's default, is counted as none.
        const int indent = label->indent() > 0 ? label->indent() : 0;
        overflow(path, shown, needed, contents.width() - indent);
        // Each newline adds a line, with 2 px of slack: three lines at 16 px need 48, which a
        // contents height of 46 still passes.
        const int lines = int(shown.count(u'\n')) + 1;
        overflow(path, shown, lines * fm.height(), contents.height() + 2, QStringLiteral("px high"));
        // The text's width plus the label's frame and margins is the width it asks for: needed
        // 100, label 120, contents 110 gives 110.
        clipped(label, path, shown, needed + label->width() - contents.width());
    }

    void visitButton(QAbstractButton* button, const QString& path, bool userData)
    {
        const QString shown = withoutMnemonic(button->text());
        chinese(path, shown, userData);
        elidedMark(path, shown);
        // A button's menu and a tool button's default action are walked from the button, since
        // they may not be its children.
        if (auto* push = qobject_cast<QPushButton*>(button); push && push->menu())
            visitMenu(push->menu(), path, userData);
        if (auto* tool = qobject_cast<QToolButton*>(button)) {
            if (tool->menu())
                visitMenu(tool->menu(), path, userData);
            if (tool->defaultAction())
                visitAction(tool->defaultAction(), path, userData);
        }
        if (!m_options.checkFit || shown.isEmpty())
            return;
        const QFontMetrics fm(button->font());
        const int text = textWidth(fm, shown);
        // An icon adds its width plus a 4 px gap before the text.
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        if (auto* tool = qobject_cast<QToolButton*>(button)) {
            // An icon-only tool button draws no text. For other tool buttons, the size hint is
            // taken as the width their text and icon need.
            if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
                return;
            overflow(path, shown, tool->sizeHint().width(), tool->width());
            clipped(tool, path, shown, tool->sizeHint().width());
            return;
        }
        // The option is filled as the button would be painted, so that the style gives the
        // rectangle its text and icon go in. For a push button with a menu, room for the indicator
        // is added.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        QStyle::SubElement element = QStyle::SE_PushButtonContents;
        int extra = 0;
        if (qobject_cast<QCheckBox*>(button)) {
            element = QStyle::SE_CheckBoxContents;
        } else if (qobject_cast<QRadioButton*>(button)) {
            element = QStyle::SE_RadioButtonContents;
        } else if (auto* push = qobject_cast<QPushButton*>(button)) {
            if (push->isFlat())
                option.features |= QStyleOptionButton::Flat;
            if (push->menu()) {
                option.features |= QStyleOptionButton::HasMenu;
                extra = button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, button);
            }
        }
        const QRect contents = button->style()->subElementRect(element, &option, button);
        overflow(path, shown, text + icon + extra, contents.width());
        // The contents plus the button's own frame and padding is the width the button asks of its
        // ancestors.
        clipped(button, path, shown, text + icon + extra + button->width() - contents.width());
    }

    // The room for the title is the span of the label rectangle and, for a checkable box, the
    // check box rectangle, both as the style places them.
    void visitGroupBox(QGroupBox* box, const QString& path, bool userData)
    {
        const QString shown = withoutMnemonic(box->title());
        chinese(path, shown, userData);
        elidedMark(path, shown);
        if (!m_options.checkFit || shown.isEmpty())
            return;
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.lineWidth = 1;
        option.midLineWidth = 0;
        option.textAlignment = Qt::Alignment(box->alignment());
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (box->isCheckable())
            option.subControls |= QStyle::SC_GroupBoxCheckBox;
        if (box->isFlat())
            option.features |= QStyleOptionFrame::Flat;
        const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        const QRect check = box->isCheckable() ? box->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                                              QStyle::SC_GroupBoxCheckBox, box)
                                               : label;
        const int left = qMin(label.left(), check.left());
        const int right = qMax(label.right(), check.right());
        // A span sticking out on the left counts twice that much: left -4 and right 95 give 100 +
        // 8 = 108. Overflow is reported only when the span leaves the box on either side.
        const int needed = right - left + 1 + 2 * qMax(0, qMax(-left, 0));
        if (left < 0 || right >= box->width())
            overflow(path, shown, needed, box->width());
        clipped(box, path, shown, qMin(box->width(), right + 1));
    }

    void visitTabBar(QTabBar* bar, const QString& path, bool userData)
    {
        // The leftmost visible scroll arrow marks where the bar stops showing tabs; with no arrow
        // shown, the whole width counts.
        int arrowsLeft = bar->width();
        for (QToolButton* arrow : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
            if (arrow->isVisible())
                arrowsLeft = qMin(arrowsLeft, arrow->x());
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabVisible(i))
                continue;
            const QString shown = withoutMnemonic(bar->tabText(i));
            const QString tabPath = path + QStringLiteral("/tab%1").arg(i);
            chinese(tabPath, shown, userData);
            chinese(tabPath + QStringLiteral(":hint"), bar->tabToolTip(i), userData);
            elidedMark(tabPath, shown);
            if (!m_options.checkFit || shown.isEmpty())
                continue;
            const QRect tab = bar->tabRect(i);
            QStyleOptionTab option;
            option.initFrom(bar);
            option.rect = tab;
            option.text = bar->tabText(i);
            option.shape = bar->shape();
            option.icon = bar->tabIcon(i);
            option.iconSize = bar->iconSize();
            option.documentMode = bar->documentMode();
            const QRect textRect = bar->style()->subElementRect(QStyle::SE_TabBarTabText, &option, bar);
            // Vertical tabs run their text along the tab's height, so the height is the room, and
            // the scroll check below is made only for horizontal bars.
            const bool vertical = bar->shape() == QTabBar::RoundedWest || bar->shape() == QTabBar::RoundedEast ||
                                  bar->shape() == QTabBar::TriangularWest || bar->shape() == QTabBar::TriangularEast;
            const int room = vertical ? textRect.height() : textRect.width();
            const int needed = bar->fontMetrics().horizontalAdvance(shown);
            if (needed > room)
                add(WidgetTextFinding::Kind::Elided, tabPath, shown,
                    QStringLiteral("needs %1 px, has %2").arg(needed).arg(room));
            // A tab starting left of 0, or ending under the arrows, is scrolled out of view.
            if (!vertical && (tab.left() < 0 || tab.right() >= arrowsLeft))
                add(WidgetTextFinding::Kind::Overflow, tabPath, shown,
                    QStringLiteral("tab at %1..%2 is hidden beyond %3 px of the bar")
                        .arg(tab.left())
                        .arg(tab.right())
                        .arg(arrowsLeft));
        }
    }

    void visitHeader(QHeaderView* header, const QString& path, bool userData)
    {
        // At most kMaxRows sections are read. A section's own font, if the model gives one,
        // replaces the header's font.
        QAbstractItemModel* model = header->model();
        if (!model)
            return;
        const bool horizontal = header->orientation() == Qt::Horizontal;
        const int count = qMin(header->count(), kMaxRows);
        for (int i = 0; i < count; ++i) {
            if (header->isSectionHidden(i))
                continue;
            const QString shown = model->headerData(i, header->orientation(), Qt::DisplayRole).toString();
            const QString sectionPath = path + QStringLiteral("/section%1").arg(i);
            chinese(sectionPath, shown, userData);
            chinese(sectionPath + QStringLiteral(":hint"),
                    model->headerData(i, header->orientation(), Qt::ToolTipRole).toString(), userData);
            elidedMark(sectionPath, shown);
            if (!m_options.checkFit || shown.isEmpty())
                continue;
            // The header draws its text into the style's label rectangle of the section
            // and elides what is wider.
            QStyleOptionHeader option;
            option.initFrom(header);
            option.section = i;
            option.orientation = header->orientation();
            option.text = shown;
            option.textAlignment = header->defaultAlignment();
            QFont font = header->font();
            if (const QVariant role = model->headerData(i, header->orientation(), Qt::FontRole);
                role.canConvert<QFont>())
                font = role.value<QFont>();
            option.fontMetrics = QFontMetrics(font);
            // The section is measured as a rect at the origin, as long as the section and as deep
            // as the header.
            option.rect = horizontal ? QRect(0, 0, header->sectionSize(i), header->height())
                                     : QRect(0, 0, header->width(), header->sectionSize(i));
            const QRect label = header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header);
            const int needed = option.fontMetrics.horizontalAdvance(shown);
            if (needed > label.width())
                add(WidgetTextFinding::Kind::Elided, sectionPath, shown,
                    QStringLiteral("needs %1 px, has %2").arg(needed).arg(label.width()));
        }
    }

    void visitCombo(QComboBox* combo, const QString& path, bool userData)
    {
        // The edit field's rect comes from the style for the combo box as it now stands. Every
        // item is measured against it, as any may be chosen, with 2 px taken off.
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.frame = combo->hasFrame();
        option.currentText = combo->currentText();
        option.subControls = QStyle::SC_All;
        const QRect field =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        const QFontMetrics fm(combo->font());
        const int count = qMin(combo->count(), kMaxRows);
        for (int i = 0; i < count; ++i) {
            const QString shown = combo->itemText(i);
            const QString itemPath = path + QStringLiteral("/item%1").arg(i);
            chinese(itemPath, shown, userData);
            elidedMark(itemPath, shown);
            const int icon = combo->itemIcon(i).isNull() ? 0 : combo->iconSize().width() + 4;
            // Measured as the combo box measures its items when it sizes itself.
            overflow(itemPath, shown, fm.boundingRect(shown).width() + icon, field.width() - 2);
        }
        if (combo->isEditable() && combo->lineEdit())
            chinese(path + QStringLiteral(":placeholder"), combo->lineEdit()->placeholderText(), false);
        // The shown text asks for the whole combo box, so only a box its ancestors cut is
        // reported.
        if (!combo->currentText().isEmpty())
            clipped(combo, path, combo->currentText(), combo->width());
    }

    void visitItemView(QAbstractItemView* view, const QString& path, bool userData)
    {
        // Only the first kMaxRows rows directly under the root index are read, so tree branches
        // below them are not opened. Texts of every view are searched for Chinese; only tables,
        // trees and list-mode lists are measured.
        QAbstractItemModel* model = view->model();
        if (!model)
            return;
        const QModelIndex rootIndex = view->rootIndex();
        const int rows = qMin(model->rowCount(rootIndex), kMaxRows);
        const int columns = model->columnCount(rootIndex);
        auto* table = qobject_cast<QTableView*>(view);
        auto* tree = qobject_cast<QTreeView*>(view);
        auto* list = qobject_cast<QListView*>(view);
        const bool measure = m_options.checkFit && (table || tree || (list && list->viewMode() == QListView::ListMode));
        const QRect viewport = view->viewport()->rect();
        for (int row = 0; row < rows; ++row) {
            if (table && table->isRowHidden(row))
                continue;
            for (int column = 0; column < columns; ++column) {
                if (table && table->isColumnHidden(column))
                    continue;
                if (tree && tree->isColumnHidden(column))
                    continue;
                const QModelIndex index = model->index(row, column, rootIndex);
                const QString shown = index.data(Qt::DisplayRole).toString();
                const QString cellPath = path + QStringLiteral("/cell%1,%2").arg(row).arg(column);
                chinese(cellPath, shown, userData);
                chinese(cellPath + QStringLiteral(":hint"), index.data(Qt::ToolTipRole).toString(), userData);
                elidedMark(cellPath, shown);
                if (!measure || shown.isEmpty())
                    continue;
                const QRect cell = view->visualRect(index);
                // Cells that have no rect or lie outside the viewport are not measured, since the
                // user scrolls to them.
                if (cell.isEmpty() || !viewport.intersects(cell))
                    continue;
                QStyleOptionViewItem option;
                option.initFrom(view);
                option.rect = cell;
                option.font = view->font();
                option.fontMetrics = view->fontMetrics();
                // The option carries the view's font and icon size, or the style's small icon size
                // when the view sets none. The delegate's size hint width is then taken as what
                // the cell needs.
                option.decorationSize = view->iconSize().isValid()
                                            ? view->iconSize()
                                            : QSize(view->style()->pixelMetric(QStyle::PM_SmallIconSize),
                                                    view->style()->pixelMetric(QStyle::PM_SmallIconSize));
                QAbstractItemDelegate* delegate = view->itemDelegateForIndex(index);
                if (!delegate)
                    continue;
                const int needed = delegate->sizeHint(option, index).width();
                if (needed > cell.width())
                    add(WidgetTextFinding::Kind::Elided, cellPath, shown,
                        QStringLiteral("needs %1 px, has %2").arg(needed).arg(cell.width()));
            }
        }
    }

    void visitAction(QAction* action, const QString& path, bool userData)
    {
        // Separators and hidden actions show no text.
        if (action->isSeparator() || !action->isVisible())
            return;
        const QString shown = withoutMnemonic(action->text());
        // The path names the action by object name, or by its shown text when it has none.
        const QString actionPath =
            path + QStringLiteral("/action[") + (action->objectName().isEmpty() ? shown : action->objectName()) + u']';
        chinese(actionPath, shown, userData);
        elidedMark(actionPath, shown);
        // A tooltip equal to the shown text would only repeat the finding under ":hint".
        if (action->toolTip() != shown)
            chinese(actionPath + QStringLiteral(":hint"), action->toolTip(), userData);
        chinese(actionPath + QStringLiteral(":status"), action->statusTip(), userData);
        if (action->menu())
            visitMenu(action->menu(), actionPath, userData);
    }

    void visitMenu(QMenu* menu, const QString& path, bool userData)
    {
        // Each menu is walked once, whatever the number of buttons, actions or widgets that reach
        // it, and menus reached through each other do not loop.
        if (m_menus.contains(menu))
            return;
        m_menus.insert(menu);
        const QString menuPath =
            path + QStringLiteral("/QMenu") + (menu->objectName().isEmpty() ? QString() : u'#' + menu->objectName());
        chinese(menuPath + QStringLiteral(":title"), withoutMnemonic(menu->title()), userData);
        for (QAction* action : menu->actions())
            visitAction(action, menuPath, userData);
        if (!m_options.checkFit)
            return;
        // The menu must fit across the available screen; with no screen at all, that part is
        // skipped.
        const QScreen* screen = m_root->screen() ? m_root->screen() : QGuiApplication::primaryScreen();
        if (screen)
            overflow(menuPath, menu->title(), menu->sizeHint().width(), screen->availableGeometry().width());
    }

    void visitMenuBar(QMenuBar* bar, const QString& path)
    {
        if (!m_options.checkFit)
            return;
        for (QAction* action : bar->actions()) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            const QRect place = bar->actionGeometry(action);
            // An action with no place in the bar, or one ending past its right edge, is shown only
            // in the bar's extension.
            if (place.isEmpty() || place.right() >= bar->width())
                add(WidgetTextFinding::Kind::Overflow,
                    path + QStringLiteral("/action[") + withoutMnemonic(action->text()) + u']',
                    withoutMnemonic(action->text()), QStringLiteral("moved into the menu bar's extension"));
        }
    }

    void visitToolBar(QToolBar* bar, const QString& path)
    {
        if (!m_options.checkFit)
            return;
        // The extension button is found by Qt's own object name. Only when it is shown are actions
        // hidden by the bar counted as moved.
        auto* extension =
            bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"), Qt::FindDirectChildrenOnly);
        if (!extension || !extension->isVisible())
            return;
        for (QAction* action : bar->actions()) {
            QWidget* shown = bar->widgetForAction(action);
            // An action without a widget of its own counts as moved, just as one whose widget is
            // hidden does.
            if (action->isSeparator() || !action->isVisible() || (shown && shown->isVisible()))
                continue;
            add(WidgetTextFinding::Kind::Overflow,
                path + QStringLiteral("/action[") + withoutMnemonic(action->text()) + u']',
                withoutMnemonic(action->text()), QStringLiteral("moved into the tool bar's extension"));
        }
    }

    QWidget* m_root;
    const WidgetTextAuditOptions& m_options;
    QList<WidgetTextFinding> m_findings;
    // Keys of kind, path and text already reported.
    QSet<QString> m_seen;
    // Menus already walked.
    QSet<QMenu*> m_menus;
};

} // namespace

bool ContainsChinese(const QString& text)
{
    // Counts the CJK ideograph blocks and Extension A, CJK symbols and punctuation, halfwidth and
    // fullwidth forms, and compatibility ideographs. A fullwidth comma or letter alone is
    // therefore enough.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x3000 && u <= 0x303F) ||
            (u >= 0xFF00 && u <= 0xFFEF) || (u >= 0xF900 && u <= 0xFAFF))
            return true;
        // Ideographs beyond the basic plane come as surrogate pairs of the CJK extensions.
        if (c.isHighSurrogate() && (u >= 0xD840 && u <= 0xD87F))
            return true;
    }
    return false;
}

QString ObjectPath(const QWidget* widget, const QWidget* root)
{
    QStringList parts;
    // Climbs from the widget up to the root, or to the top-level widget when the root is not an
    // ancestor. The parts run from the root down, as in
    // "QDialog#options/QGroupBox/QPushButton#apply".
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        QString part = QString::fromLatin1(w->metaObject()->className());
        if (!w->objectName().isEmpty())
            part += u'#' + w->objectName();
        parts.prepend(part);
        if (w == root)
            break;
    }
    return parts.join(u'/');
}

QList<WidgetTextFinding> AuditWidgetTexts(QWidget* root, const WidgetTextAuditOptions& options)
{
    // A null root gives no findings.
    if (!root)
        return {};
    return Auditor(root, options).Run();
}

QString DescribeFindings(const QList<WidgetTextFinding>& findings)
{
    // One line per finding, such as: overflow: QDialog/QLabel "Name" (needs 120 px, has 96).
    // Findings of the Unnamed kind show an empty text.
    QStringList lines;
    for (const WidgetTextFinding& finding : findings) {
        const char* kind = finding.kind == WidgetTextFinding::Kind::Chinese   ? "Chinese"
                           : finding.kind == WidgetTextFinding::Kind::Elided  ? "elided"
                           : finding.kind == WidgetTextFinding::Kind::Unnamed ? "unnamed"
                                                                              : "overflow";
        QString line = QStringLiteral("%1: %2 \"%3\"").arg(QString::fromLatin1(kind), finding.path, finding.text);
        if (!finding.detail.isEmpty())
            line += QStringLiteral(" (") + finding.detail + u')';
        lines.append(line);
    }
    return lines.join(u'\n');
}

} // namespace qlxtest
