// The point operations and the menus the toolbar opens. Until they land they
// do nothing, so their buttons are drawn and hit-tested as they will be.

#include "autodraw/LaneEditor.h"

namespace tarven::autodraw
{
void LaneEditor::simplify() {}
void LaneEditor::deleteSelection() {}
} // namespace tarven::autodraw
