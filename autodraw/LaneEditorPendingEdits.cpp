// PENDING-EDITS: placeholders until the point edits are merged.
#include "autodraw/LaneEditor.h"

namespace tarven::autodraw
{
// The two shared stores are function-local statics, so each is built on first use and then handed
// out by reference to whichever editor asks: a write through one is seen by the others. The
// remaining methods keep no state; softSnap returns its beat unchanged, and selEnd answers -1.
LaneEditor::CopiedValue& LaneEditor::copied() { static CopiedValue c; return c; }
std::vector<AutoRec::Pt>& LaneEditor::clip() { static std::vector<AutoRec::Pt> c; return c; }
double LaneEditor::softSnap (double beat) const { return beat; }
float LaneEditor::valOf (int, float) const { return 0.0f; }
void LaneEditor::applyMove (int, double, float) {}
void LaneEditor::paintAt (int, float, float) {}
void LaneEditor::eraseAt (int, float) {}
void LaneEditor::addPoint (int, double, float) {}
void LaneEditor::setShape (int, int, AutoRec::Shape) {}
void LaneEditor::deletePoints (int, std::vector<int>) {}
void LaneEditor::copyValue (int, int) {}
float LaneEditor::copiedFor (int) const { return 0.0f; }
void LaneEditor::setValue (int, int, float) {}
void LaneEditor::typeValue (int, int) {}
void LaneEditor::copySel() {}
double LaneEditor::selEnd() const { return -1.0; }
void LaneEditor::paste (double) {}
} // namespace tarven::autodraw
