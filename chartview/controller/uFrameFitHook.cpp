/*
 * Refits every fit the manager holds, when the frame has one.
 */
#include "TFrame2DChart.h"
#include "uControllerFits.h"

namespace qlx {

void TFrame2DChart::RefitAll()
{
    if (m_manager)
        qlx::RefitAll(*m_manager);
}

} // namespace qlx
