/*
 * Creates the experiment window and tracks it as the current one in a file-level pointer that
 * Current returns. The constructor builds the parts with a reference back to the window and to the
 * host's title panel, name label and title image, then makes itself current. Running and
 * ReplayMode read their flags from the parts. The factory given to SetWorkBookSetupFactory is kept
 * in a file-level function object.
 */
#include "uMainExp.h"

#include "TExpViewWindowFactory.h"
#include "TExpWindowParts.h"
#include "TWorkBook.h"

namespace qlx { class TRunControl {}; class TLayoutPages {}; }

namespace qlx {

namespace {
TfMainExp* g_current = nullptr;
int g_busy = 0;
TfMainExp::TWorkBookSetupFactory g_setupFactory;
} // namespace

TfMainExp::TfMainExp(QWidget* parent, const TExperimentHost& host)
    : QWidget(parent), m_parts(std::make_unique<TExpWindowParts>(*this, host))
{
    setObjectName(QStringLiteral("fMainExp"));
    g_current = this;
}

TfMainExp::~TfMainExp()
{
    // The pointer is cleared only while it still names this window, so freeing an older window
    // after a newer one was made leaves the newer one current.
    if (g_current == this)
        g_current = nullptr;
}

TfMainExp* TfMainExp::Current() { return g_current; }
bool TfMainExp::Busy() { return g_busy > 0; }
void TfMainExp::SetWorkBookSetupFactory(TWorkBookSetupFactory factory) { g_setupFactory = std::move(factory); }

void TfMainExp::Setup() {}
void TfMainExp::DoneExperiment() {}
bool TfMainExp::HandleKey(int) { return false; }
void TfMainExp::RenameExperiment() {}
void TfMainExp::LoadTitleLogo(const QString&) {}
void TfMainExp::ResizeSplitPanels() {}
void TfMainExp::ShowCaption(bool) {}
void TfMainExp::ShowSensors(bool) {}
void TfMainExp::ShowControlPanel(bool) {}
void TfMainExp::ShowAllBars() {}
void TfMainExp::HideAllBars() {}
bool TfMainExp::CaptionShown() const { return false; }
bool TfMainExp::SensorsShown() const { return false; }
bool TfMainExp::ControlPanelShown() const { return false; }
bool TfMainExp::Running() const { return m_parts->running; }
bool TfMainExp::ReplayMode() const { return m_parts->replayMode; }
void TfMainExp::AddLayoutPage(TLayout&) {}
void TfMainExp::AddPanel(TLayout&, TLayoutPanelInfo&) {}
void TfMainExp::PlaceView(TViewForm&, int, const QString&) {}
bool TfMainExp::RemoveLayoutPage(const QString&) { return false; }
void TfMainExp::StorePanelGeometry() {}
void TfMainExp::StoreSplitPositions() {}
void TfMainExp::ApplyStoredSampling() {}

// Only the host's pointers are copied, so the TExperimentHost passed in may be a temporary.
TExpWindowParts::TExpWindowParts(TfMainExp& window, const TExperimentHost& host)
    : Window(window), HostTitlePanel(host.TitlePanel), HostExperimentName(host.ExperimentName),
      HostTitleImage(host.TitleImage)
{
}
TExpWindowParts::~TExpWindowParts() = default;

} // namespace qlx
