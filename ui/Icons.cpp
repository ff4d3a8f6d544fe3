/*
 * Draws named icons from two tables of small drawing functions. drawIcon first maps the name
 * through a list of aliases and tries the soft table, whose shapes use a 24-unit grid; if that
 * fails, it looks up the original name in the line table, whose units are half the area's shorter
 * side. Both routes scale and centre an IconCanvas in the area and hand it to the table entry. An
 * unknown name ends as a plain dot, so drawIcon has no failure to report.
 */
#include "ui/Icons.h"

#include "ui/IconCanvas.h"

#include <cmath>

namespace pelto::ui
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// draw is a plain function pointer, so the lambdas in the tables cannot capture anything;
// position, scale and stroke width reach them through the canvas.
struct NamedIcon
{
    const char* name;
    void (*draw) (IconCanvas&);
};

// Soft icons on the 24 x 24 grid, y downwards; arc angles in turns of pi.
const NamedIcon softIcons[] = {
    { "clean", [] (IconCanvas& c) {
          c.line (20, 3, 13, 10.5f).closedPoly ({ 10, 9.5f, 15.5f, 15, 13, 21, 3, 21, 5, 14 })
              .line (6.5f, 21, 9.5f, 15.5f).line (10, 21, 12.5f, 17).strokeNow();
      } },
    { "choir", [] (IconCanvas& c) {
          // The side figures mirror each other about x = 12. Their shoulder arcs stop at 0.12 past
          // the top, near x = 5.5 on the left, so they end before the middle figure, which starts
          // at x = 6.4.
          c.circle (12, 8, 3.2f).arc (12, 20.5f, 5.6f, -0.5f, 0.5f)
              .circle (4.8f, 10.5f, 2.3f).arc (4.2f, 20.5f, 3.6f, -0.5f, 0.12f)
              .circle (19.2f, 10.5f, 2.3f).arc (19.8f, 20.5f, 3.6f, -0.12f, 0.5f).strokeNow();
      } },
    { "head3d", [] (IconCanvas& c) {
          // The arc leaves a gap around 12 o'clock, and the disc sits in it on the same circle: 12
          // - 9.5 = 2.5.
          c.circle (12, 12, 3.6f).arc (12, 12, 9.5f, 0.22f, 1.78f).strokeNow();
          c.fillDisc (12, 2.5f, 2.3f);
      } },
    { "note", [] (IconCanvas& c) {
          // The stems at x = 10 and x = 20 touch the right edges of the circles, 7 + 3 and 17 + 3.
          c.circle (7, 17, 3).circle (17, 15, 3).poly ({ 10, 17, 10, 5, 20, 3, 20, 15 }).line (10, 9, 20, 7).strokeNow();
      } },
    { "sliders", [] (IconCanvas& c) {
          // The circles are only stroked, so the lines stay visible through them.
          c.line (4, 6, 20, 6).line (4, 12, 20, 12).line (4, 18, 20, 18)
              .circle (9, 6, 2).circle (15, 12, 2).circle (8, 18, 2).strokeNow();
      } },
    { "mic", [] (IconCanvas& c) {
          // A corner of 3 on a width of 6 makes a capsule. The arc passes through 6 o'clock at y =
          // 10.5 + 6 = 16.5, where the stand begins.
          c.roundedRect (9, 3, 6, 11, 3).arc (12, 10.5f, 6, 0.5f, 1.5f)
              .line (12, 16.5f, 12, 21).line (8.5f, 21, 15.5f, 21).strokeNow();
      } },
    { "up", [] (IconCanvas& c) {
          c.closedPoly ({ 12, 3, 19, 11, 15, 11, 15, 16, 9, 16, 9, 11, 5, 11 })
              .line (9, 19, 15, 19).line (9, 21.5f, 15, 21.5f).strokeNow();
      } },
    { "down", [] (IconCanvas& c) {
          // The "up" icon mirrored about y = 12: each y becomes 24 - y, so the tip moves from 3 to
          // 21.
          c.closedPoly ({ 12, 21, 19, 13, 15, 13, 15, 8, 9, 8, 9, 13, 5, 13 })
              .line (9, 5, 15, 5).line (9, 2.5f, 15, 2.5f).strokeNow();
      } },
    { "planet", [] (IconCanvas& c) {
          // ellipseArc takes radians, hence the factors of pi. The two arcs belong to one tilted
          // ellipse and leave gaps where it would cross the circle.
          c.circle (12, 12, 5.5f)
              .ellipseArc (12, 12, 10.5f, 3.5f, -0.35f, 0.12f * pi, 0.88f * pi)
              .ellipseArc (12, 12, 10.5f, 3.5f, -0.35f, 1.12f * pi, 1.88f * pi).strokeNow();
      } },
    { "rec", [] (IconCanvas& c) {
          // The ring is stroked through the path, while the disc is painted directly.
          c.circle (12, 12, 8.5f).strokeNow();
          c.fillDisc (12, 12, 4);
      } },
    { "trash", [] (IconCanvas& c) {
          // The bin's outline is open at the top; the line at y = 7 closes it.
          c.line (4, 7, 20, 7).poly ({ 6, 7, 7, 20, 17, 20, 18, 7 }).poly ({ 9, 7, 9, 4, 15, 4, 15, 7 })
              .line (10, 11, 10, 16).line (14, 11, 14, 16).strokeNow();
      } },
    { "hand", [] (IconCanvas& c) {
          // The half circles of radius 1.25 are the fingertips. Between them a poly runs down to
          // the palm and back up the same x, which draws the divider and ends at the height of the
          // next finger.
          c.line (8, 13, 8, 5.5f).arc (9.25f, 5.5f, 1.25f, -0.5f, 0.5f)
              .poly ({ 10.5f, 5.5f, 10.5f, 12, 10.5f, 4 }).arc (11.75f, 4, 1.25f, -0.5f, 0.5f)
              .poly ({ 13, 4, 13, 12, 13, 5.5f }).arc (14.25f, 5.5f, 1.25f, -0.5f, 0.5f)
              .poly ({ 15.5f, 5.5f, 15.5f, 12.5f, 15.5f, 8 }).arc (16.75f, 8, 1.25f, -0.5f, 0.5f)
              .line (18, 8, 18, 15)
              .moveTo (18, 15).quadTo (18, 21, 12.5f, 21).quadTo (9, 21, 7, 17.5f)
              .line (7, 17.5f, 4.5f, 13.5f)
              .moveTo (4.5f, 13.5f).quadTo (5.5f, 11.5f, 8, 13.5f).strokeNow();
      } },
    { "pencil", [] (IconCanvas& c) {
          // The last point repeats the first, so closing adds no visible edge. The short line runs
          // parallel to the edge from (15.5, 5) to (19, 8.5).
          c.closedPoly ({ 4, 20, 5, 15.5f, 15.5f, 5, 19, 8.5f, 8.5f, 19, 4, 20 }).line (13, 7.5f, 16.5f, 11).strokeNow();
      } },
    { "sparkles", [] (IconCanvas& c) {
          c.sparkle (10, 13, 7).sparkle (18, 5.5f, 3.2f).sparkle (18.5f, 18.5f, 2.6f).strokeNow();
      } },
    { "redo", [] (IconCanvas& c) {
          c.poly ({ 16, 4, 20, 8, 16, 12 })
              .moveTo (20, 8).lineTo (10, 8).quadTo (4, 8, 4, 14).quadTo (4, 20, 10, 20).lineTo (14, 20).strokeNow();
      } },
    { "undo", [] (IconCanvas& c) {
          // The "redo" icon mirrored about x = 12: each x becomes 24 - x.
          c.poly ({ 8, 4, 4, 8, 8, 12 })
              .moveTo (4, 8).lineTo (14, 8).quadTo (20, 8, 20, 14).quadTo (20, 20, 14, 20).lineTo (10, 20).strokeNow();
      } },
    { "bolt", [] (IconCanvas& c) {
          c.closedPoly ({ 13, 2.5f, 5, 13.5f, 11.5f, 13.5f, 10.5f, 21.5f, 19, 10, 12.5f, 10 }).strokeNow();
      } },
    { "target", [] (IconCanvas& c) {
          c.circle (12, 12, 9).circle (12, 12, 5).strokeNow();
          c.fillDisc (12, 12, 1.8f);
      } },
    { "sawwave", [] (IconCanvas& c) {
          // Three ramps, 6 wide and 10 high; the last one ends at its peak without a drop.
          c.poly ({ 3, 16, 9, 6, 9, 16, 15, 6, 15, 16, 21, 6 }).strokeNow();
      } },
    { "folder", [] (IconCanvas& c) {
          c.closedPoly ({ 3, 19, 3, 6, 9, 6, 11, 8.5f, 21, 8.5f, 21, 19, 3, 19 }).line (3, 11.5f, 21, 11.5f).strokeNow();
      } },
    { "dice", [] (IconCanvas& c) {
          // The dots sit at the centre and 4 units from it on both axes.
          c.roundedRect (3, 3, 18, 18, 4).strokeNow();
          c.fillDisc (8, 8, 1.7f).fillDisc (16, 8, 1.7f).fillDisc (12, 12, 1.7f).fillDisc (8, 16, 1.7f).fillDisc (16, 16, 1.7f);
      } },
    { "lock", [] (IconCanvas& c) {
          // The half circle ends at x = 8 and x = 16, and the two lines carry it down to the
          // body's top edge at y = 10.5.
          c.roundedRect (5, 10.5f, 14, 10, 2.5f).arc (12, 7.5f, 4, -0.5f, 0.5f)
              .line (8, 7.5f, 8, 10.5f).line (16, 7.5f, 16, 10.5f).strokeNow();
          c.fillDisc (12, 15.5f, 1.5f);
      } },
    { "shuffle", [] (IconCanvas& c) {
          // The second curve and arrowhead are the first pair mirrored about y = 12.
          c.moveTo (3, 7).cubicTo (10, 7, 12, 17, 19, 17).poly ({ 16, 14, 19, 17, 16, 20 })
              .moveTo (3, 17).cubicTo (10, 17, 12, 7, 19, 7).poly ({ 16, 4, 19, 7, 16, 10 }).strokeNow();
      } },
    { "ear", [] (IconCanvas& c) {
          c.moveTo (7, 9).cubicTo (7, 2.5f, 18, 2.5f, 18, 9.5f).cubicTo (18, 14, 13, 14, 13, 18).quadTo (13, 21.5f, 9.5f, 21)
              .moveTo (10.5f, 10).quadTo (10.5f, 6.5f, 13.5f, 7).quadTo (15.5f, 8, 14.5f, 10.5f).strokeNow();
      } },
    { "flame", [] (IconCanvas& c) {
          // The outline comes back to (12, 21) without close(), so round caps cover the seam
          // instead of a join.
          c.moveTo (12, 21).cubicTo (5, 21, 4.5f, 13, 9, 9).quadTo (9.5f, 12, 11.5f, 12.5f)
              .cubicTo (10, 8, 12, 4, 14, 3).cubicTo (14, 7, 19.5f, 10, 19, 15).cubicTo (18.5f, 19, 15.5f, 21, 12, 21).strokeNow();
      } },
    { "sun", [] (IconCanvas& c) {
          c.circle (12, 12, 4.5f);
          for (int k = 0; k < 8; ++k)
          {
              // Eight rays, 45 degrees apart, run from radius 7.5 to 9.8. For k = 1 the ray starts
              // at about (17.3, 17.3).
              const float t = (float) k * pi / 4.0f;
              c.line (12 + 7.5f * std::cos (t), 12 + 7.5f * std::sin (t), 12 + 9.8f * std::cos (t), 12 + 9.8f * std::sin (t));
          }
          c.strokeNow();
      } },
    { "lowshelf", [] (IconCanvas& c) {
          // The control points are level with the curve's ends, so it meets both straight lines
          // without a kink.
          c.line (3, 8, 8, 8).moveTo (8, 8).cubicTo (11, 8, 11, 15, 14, 15).line (14, 15, 21, 15).strokeNow();
      } },
    { "highshelf", [] (IconCanvas& c) {
          c.line (3, 15, 10, 15).moveTo (10, 15).cubicTo (13, 15, 13, 8, 16, 8).line (16, 8, 21, 8).strokeNow();
      } },
    { "lowcut", [] (IconCanvas& c) {
          c.moveTo (3, 20).cubicTo (6, 9, 8, 8, 12, 8).line (12, 8, 21, 8).strokeNow();
      } },
    { "highcut", [] (IconCanvas& c) {
          // The "lowcut" curve mirrored about x = 12.
          c.line (3, 8, 12, 8).moveTo (12, 8).cubicTo (16, 8, 18, 9, 21, 20).strokeNow();
      } },
    { "letters", [] (IconCanvas& c) {
          c.moveTo (16, 6).cubicTo (13, 3, 7, 4.5f, 8, 8.5f).cubicTo (9, 12, 16, 11, 16.5f, 15.5f)
              .cubicTo (17, 20, 10, 21, 7, 17.5f).strokeNow();
      } },
    { "smooth", [] (IconCanvas& c) {
          // The handles at (12, 12) lie on one straight line, (10, 7) to (14, 17), so the two
          // halves join smoothly.
          c.moveTo (3, 14).cubicTo (7, 7, 10, 7, 12, 12).cubicTo (14, 17, 17, 17, 21, 10).strokeNow();
      } },
    { "bars", [] (IconCanvas& c) {
          // The bars share a bottom edge at y = 20: 12 + 8, 7 + 13 and 3.5 + 16.5. Changing a
          // height means moving its y as well.
          c.roundedRect (4, 12, 3.5f, 8, 1).roundedRect (10.25f, 7, 3.5f, 13, 1).roundedRect (16.5f, 3.5f, 3.5f, 16.5f, 1).strokeNow();
      } },
    { "clock", [] (IconCanvas& c) {
          // Both hands are one poly with its corner at the centre, so they are joined there.
          c.circle (12, 12, 9).poly ({ 12, 7, 12, 12, 15.5f, 14 }).strokeNow();
      } },
    { "volume", [] (IconCanvas& c) {
          // The arcs are centred on 3 o'clock (0.5) and so open evenly above and below the middle
          // line. "speaker" repeats this body with a single arc.
          c.closedPoly ({ 4, 9.5f, 8, 9.5f, 13, 5, 13, 19, 8, 14.5f, 4, 14.5f })
              .arc (13, 12, 4, 0.2f, 0.8f).arc (13, 12, 7.5f, 0.22f, 0.78f).strokeNow();
      } },
    { "duck", [] (IconCanvas& c) {
          c.line (3, 6, 8, 6).moveTo (8, 6).cubicTo (10, 6, 10, 17, 13, 17).cubicTo (16, 17, 16, 6, 18, 6)
              .line (18, 6, 21, 6).strokeNow();
      } },
    { "expand", [] (IconCanvas& c) {
          // The four corner brackets are the same as in "fit", which leaves out the diagonals.
          c.poly ({ 4, 9, 4, 4, 9, 4 }).poly ({ 15, 4, 20, 4, 20, 9 }).poly ({ 20, 15, 20, 20, 15, 20 })
              .poly ({ 9, 20, 4, 20, 4, 15 }).line (4, 4, 9.5f, 9.5f).line (20, 20, 14.5f, 14.5f).strokeNow();
      } },
    { "swirl", [] (IconCanvas& c) {
          // Two sine waves, one full period each, from x = 2 to 22 in steps of 1.
          for (const auto& [amplitude, phase] : { std::pair { 5.0f, 0.0f }, std::pair { 3.2f, 1.4f } })
          {
              // This is the point for i = 0. The sine is subtracted because y grows downwards; the
              // second wave starts at 12 - 3.2 * sin (1.4), about 8.85.
              c.moveTo (2, 12 - amplitude * std::sin (phase));
              for (int i = 1; i <= 20; ++i)
                  c.lineTo (2.0f + (float) i, 12 - amplitude * std::sin (2 * pi * (float) i / 20.0f + phase));
          }
          c.strokeNow();
      } },
    { "echo", [] (IconCanvas& c) {
          c.circle (6, 12, 2.6f).strokeNow();
          // The disc has the radius of the ring already stroked, so the dot ends up half a stroke
          // width larger than 2.6.
          c.fillDisc (6, 12, 2.6f);
          c.arc (6, 12, 7, 0.25f, 0.75f).arc (6, 12, 12, 0.3f, 0.7f).strokeNow();
      } },
    { "repeat", [] (IconCanvas& c) {
          // The second half is the first turned by 180 degrees about (12, 12).
          c.moveTo (4, 12).quadTo (4, 6, 10, 6).line (10, 6, 19, 6).poly ({ 16, 3, 19, 6, 16, 9 })
              .moveTo (20, 12).quadTo (20, 18, 14, 18).line (14, 18, 5, 18).poly ({ 8, 15, 5, 18, 8, 21 }).strokeNow();
      } },
    { "magnet", [] (IconCanvas& c) {
          // An outer and an inner U, 4 units apart, left open at the top. The short lines at y = 8
          // cross both arms.
          c.moveTo (5, 4).lineTo (5, 12).cubicTo (5, 21.5f, 19, 21.5f, 19, 12).lineTo (19, 4)
              .line (5, 8, 9, 8).line (15, 8, 19, 8)
              .moveTo (9, 4).lineTo (9, 12).cubicTo (9, 16.5f, 15, 16.5f, 15, 12).lineTo (15, 4).strokeNow();
      } },
    { "feather", [] (IconCanvas& c) {
          c.moveTo (5, 19).cubicTo (6, 10, 11, 4, 20, 4).cubicTo (20, 13, 14, 18, 6, 18)
              .line (5, 19, 15, 9).line (9, 14, 14, 14).strokeNow();
      } },
    { "face", [] (IconCanvas& c) {
          c.circle (12, 12, 9).strokeNow();
          c.fillDisc (9, 10, 1.3f).fillDisc (15, 10, 1.3f);
          // The arc is centred on 6 o'clock (1.0), so it curves as a smile. Its lowest point is y
          // = 16.5 and its ends are near y = 14.
          c.arc (12, 12, 4.5f, 0.65f, 1.35f).strokeNow();
      } },
    { "copies", [] (IconCanvas& c) {
          c.roundedRect (3, 7, 11, 12, 3).roundedRect (10, 4, 11, 12, 3).strokeNow();
      } },
    { "select", [] (IconCanvas& c) {
          for (int k = 0; k < 4; ++k)
          {
              // Dashes start at 3, 7.5, 12 and 16.5 and are 2.2 long.
              const float s = 3.0f + 4.5f * (float) k;
              c.line (s, 3, s + 2.2f, 3).line (s, 17, s + 2.2f, 17);
          }
          for (int k = 0; k < 4; ++k)
          {
              const float s = 3.0f + 4.5f * (float) k;
              c.line (3, s, 3, s + 2.2f).line (17, s, 17, s + 2.2f);
          }
          // The dashes must be stroked before the pointer is added, or fillNow would take them
          // along in the same path.
          c.strokeNow();
          c.closedPoly ({ 11, 10, 11, 21.5f, 14, 18.5f, 16.5f, 22.5f, 18.5f, 21.5f, 16, 17.5f, 20, 17 }).fillNow();
      } },
    { "paste", [] (IconCanvas& c) {
          c.roundedRect (5, 5, 14, 16, 2.5f).roundedRect (9, 3, 6, 4, 1.5f)
              .line (8.5f, 12, 15.5f, 12).line (8.5f, 16, 13.5f, 16).strokeNow();
      } },
    { "width", [] (IconCanvas& c) {
          c.line (3, 12, 21, 12).poly ({ 6.5f, 8.5f, 3, 12, 6.5f, 15.5f }).poly ({ 17.5f, 8.5f, 21, 12, 17.5f, 15.5f })
              .line (12, 8, 12, 16).strokeNow();
      } },
    { "pan", [] (IconCanvas& c) {
          c.line (3, 15, 21, 15).poly ({ 6, 12, 3, 15, 6, 18 }).poly ({ 18, 12, 21, 15, 18, 18 }).strokeNow();
          c.fillDisc (14, 7.5f, 3);
      } },
    { "headphones", [] (IconCanvas& c) {
          // The band ends at (4, 13) and (20, 13), on the top edges of the two cups.
          c.arc (12, 13, 8, -0.5f, 0.5f).roundedRect (3, 13, 4.5f, 7, 2).roundedRect (16.5f, 13, 4.5f, 7, 2).strokeNow();
      } },
    { "wind", [] (IconCanvas& c) {
          c.moveTo (3, 9).lineTo (14, 9).quadTo (18, 9, 18, 6).quadTo (18, 3.5f, 15.5f, 3.5f)
              .moveTo (3, 14).lineTo (17, 14).quadTo (21, 14, 21, 17.5f).quadTo (21, 20.5f, 18, 20.5f)
              .line (3, 19, 11, 19).strokeNow();
      } },
    { "cloud", [] (IconCanvas& c) {
          // close() draws the flat base from (17.5, 18) back to (7, 18).
          c.moveTo (7, 18).quadTo (3, 18, 3, 14.5f).quadTo (3, 11, 7, 11).quadTo (7.5f, 5.5f, 13, 5.5f)
              .quadTo (18, 5.5f, 18.5f, 10.5f).quadTo (21.5f, 11, 21.5f, 14.5f).quadTo (21.5f, 18, 17.5f, 18).close().strokeNow();
      } },
    { "x", [] (IconCanvas& c) {
          c.line (6, 6, 18, 18).line (18, 6, 6, 18).strokeNow();
      } },
    { "palette", [] (IconCanvas& c) {
          c.moveTo (12, 3).cubicTo (6, 3, 3, 7.5f, 3, 12).cubicTo (3, 17.5f, 7.5f, 21, 12, 21).quadTo (14, 21, 13.5f, 18.5f)
              .quadTo (13, 15.5f, 16, 15.5f).lineTo (18, 15.5f).quadTo (21, 15.5f, 21, 12).cubicTo (21, 6.5f, 17, 3, 12, 3).strokeNow();
          c.fillDisc (8, 11, 1.5f).fillDisc (11, 7, 1.5f).fillDisc (15.5f, 7.5f, 1.5f);
      } },
    { "plus", [] (IconCanvas& c) {
          // The handle starts at (16, 16), next to the circle's edge, which lies at 11 + 4.95 on
          // the diagonal.
          c.circle (11, 11, 7).line (16, 16, 21, 21).line (8, 11, 14, 11).line (11, 8, 11, 14).strokeNow();
      } },
    { "minus", [] (IconCanvas& c) {
          c.circle (11, 11, 7).line (16, 16, 21, 21).line (8, 11, 14, 11).strokeNow();
      } },
    { "fit", [] (IconCanvas& c) {
          c.poly ({ 4, 9, 4, 4, 9, 4 }).poly ({ 15, 4, 20, 4, 20, 9 }).poly ({ 20, 15, 20, 20, 15, 20 })
              .poly ({ 9, 20, 4, 20, 4, 15 }).strokeNow();
      } },
    { "chevronL", [] (IconCanvas& c) { c.poly ({ 15, 5, 8, 12, 15, 19 }).strokeNow(); } },
    { "chevronR", [] (IconCanvas& c) { c.poly ({ 9, 5, 16, 12, 9, 19 }).strokeNow(); } },
    { "chevronD", [] (IconCanvas& c) { c.poly ({ 5, 9, 12, 16, 19, 9 }).strokeNow(); } },
    { "play", [] (IconCanvas& c) {
          // The triangle is added twice because fillNow empties the path. The stroke on top rounds
          // the corners and widens the shape by half its width; "stop" works the same way.
          c.closedPoly ({ 8, 5, 19, 12, 8, 19 }).fillNow();
          c.closedPoly ({ 8, 5, 19, 12, 8, 19 }).strokeNow();
      } },
    { "stop", [] (IconCanvas& c) {
          c.roundedRect (6.5f, 6.5f, 11, 11, 2).fillNow();
          c.roundedRect (6.5f, 6.5f, 11, 11, 2).strokeNow();
      } },
    { "power", [] (IconCanvas& c) {
          // The arc leaves a gap of 0.4 pi around the top, where the vertical line passes through.
          c.arc (12, 13, 8, 0.2f, 1.8f).line (12, 3, 12, 12).strokeNow();
      } },
    { "help", [] (IconCanvas& c) {
          c.circle (12, 12, 9.5f)
              .moveTo (9, 9.5f).quadTo (9, 6.5f, 12, 6.5f).quadTo (15, 6.5f, 15, 9.5f).quadTo (15, 11.5f, 12, 12.5f).lineTo (12, 14)
              .strokeNow();
          c.fillDisc (12, 17.5f, 1.3f);
      } },
    { "link", [] (IconCanvas& c) {
          // A corner of half the height makes capsules, which overlap from x = 10.5 to 13.5.
          c.roundedRect (2.5f, 8.5f, 11, 7, 3.5f).roundedRect (10.5f, 8.5f, 11, 7, 3.5f).strokeNow();
      } },
    { "mixknob", [] (IconCanvas& c) { c.circle (9, 12, 6).circle (15, 12, 6).strokeNow(); } },
    { "speaker", [] (IconCanvas& c) {
          c.closedPoly ({ 4, 9.5f, 8, 9.5f, 13, 5, 13, 19, 8, 14.5f, 4, 14.5f }).arc (13, 12, 4.5f, 0.2f, 0.8f).strokeNow();
      } },
};

/** A sampled curve from x = -1 to 1: y = amplitude * sin (turns * 2 pi * t). */
void wave (IconCanvas& c, float amplitude, float turns)
{
    // Only adds to the path, so the caller still has to stroke it. A positive amplitude goes down
    // first, because y grows downwards.
    c.moveTo (-1, 0);
    for (int i = 1; i <= 24; ++i)
    {
        const float t = (float) i / 24.0f;
        c.lineTo (-1.0f + 2.0f * t, amplitude * std::sin (2.0f * pi * turns * t));
    }
}

// Line icons in units of the area's half side from its centre, y downwards.
const NamedIcon lineIcons[] = {
    { "freeze", [] (IconCanvas& c) {
          // Three diameters 60 degrees apart: 0.866 and 0.5 are the cosine and sine of 30 degrees,
          // so the arms all have length 1.
          c.line (0, -1, 0, 1).line (0.866f, -0.5f, -0.866f, 0.5f).line (0.866f, 0.5f, -0.866f, -0.5f).strokeNow();
      } },
    { "vinyl", [] (IconCanvas& c) {
          // outlineCircle takes pixels, so the stroke width is passed as it is; nothing enters the
          // path and no strokeNow is needed.
          const float s = c.strokeWidth();
          c.outlineCircle (0, 0, 1, s).outlineCircle (0, 0, 0.55f, 0.6f * s).fillDisc (0, 0, 0.175f);
      } },
    { "breathing", [] (IconCanvas& c) { wave (c, 0.45f, 1.0f); c.strokeNow(); } },
    { "pump", [] (IconCanvas& c) { wave (c, 0.7f, 2.0f); c.strokeNow(); } },
    { "binaural", [] (IconCanvas& c) {
          // The band covers 1.9 radians, about 109 degrees, to either side of the top. Its ends,
          // near (±0.8, 0.49), lie under the two filled pads.
          c.ellipseArc (0, 0.2f, 0.85f, 0.9f, 0.0f, -1.9f, 1.9f).strokeNow();
          c.roundedRect (-1.075f, 0.05f, 0.45f, 0.8f, 0.15f).roundedRect (0.625f, 0.05f, 0.45f, 0.8f, 0.15f).fillNow();
      } },
    { "color", [] (IconCanvas& c) {
          // From 0 to pi clockwise from the top, the pie fills the right half of the circle.
          c.outlineCircle (0, 0, 0.7f, c.strokeWidth()).pie (0, 0, 0.7f, 0.0f, pi).fillNow();
      } },
    { "hypnosis", [] (IconCanvas& c) {
          c.moveTo (0, 0);
          for (int i = 1; i <= 60; ++i)
          {
              // Radius and angle grow together with t, giving a spiral of two turns that ends at
              // (0, -1).
              const float t = (float) i / 60.0f, a = 4.0f * pi * t;
              c.lineTo (t * std::sin (a), -t * std::cos (a));
          }
          c.strokeNow();
      } },
    { "tighten", [] (IconCanvas& c) {
          c.line (-1, 0, -0.2f, 0).poly ({ -0.5f, -0.35f, -0.2f, 0, -0.5f, 0.35f })
              .line (1, 0, 0.2f, 0).poly ({ 0.5f, -0.35f, 0.2f, 0, 0.5f, 0.35f }).strokeNow();
      } },
    { "tuning", [] (IconCanvas& c) {
          c.poly ({ -0.35f, -1, -0.35f, 0, 0.35f, 0, 0.35f, -1 }).line (0, 0, 0, 1).strokeNow();
      } },
    { "sub", [] (IconCanvas& c) {
          // The canvas is made anew for each icon, so the wider stroke does not carry over to the
          // next one.
          c.setStrokeWidth (1.5f * c.strokeWidth());
          wave (c, 0.75f, 0.75f);
          c.strokeNow();
      } },
    { "guts", [] (IconCanvas& c) {
          c.moveTo (0, 0.8f).cubicTo (-1.3f, -0.1f, -0.5f, -1.1f, 0, -0.35f).cubicTo (0.5f, -1.1f, 1.3f, -0.1f, 0, 0.8f).fillNow();
      } },
    { "pedal", [] (IconCanvas& c) {
          c.fillEllipse (-0.35f, 0.55f, 0.45f, 0.325f);
          c.poly ({ 0.08f, 0.5f, 0.08f, -1, 0.8f, -0.6f }).strokeNow();
      } },
    { "frisson", [] (IconCanvas& c) {
          c.closedPoly ({ 0.2f, -1, -0.5f, 0.1f, 0.05f, 0.1f, -0.2f, 1, 0.55f, -0.15f, 0, -0.15f }).fillNow();
      } },
    { "glide", [] (IconCanvas& c) {
          // Opens with a level line and ends on a rising x with y going down to 0.6, all in one
          // sub-path.
          c.moveTo (-1, -0.6f).lineTo (-0.3f, -0.6f).quadTo (0, -0.6f, 0.2f, 0.2f).lineTo (1, 0.6f).strokeNow();
      } },
    { "grit", [] (IconCanvas& c) {
          c.moveTo (-1, 0);
          // The points are a third of a unit apart and alternate between above and below, from
          // (-0.667, -0.6) at i = 1 to (1, 0.6) at i = 6.
          for (int i = 1; i <= 6; ++i)
              c.lineTo (-1.0f + (float) i / 3.0f, (i % 2 == 1) ? -0.6f : 0.6f);
          c.strokeNow();
      } },
};

// Compares names exactly, including case, and returns the first match or null. Should a name occur
// twice in a table, the later entry is never reached.
const NamedIcon* find (const NamedIcon* first, const NamedIcon* last, const juce::String& name)
{
    for (auto* icon = first; icon != last; ++icon)
        if (name == icon->name)
            return icon;
    return nullptr;
}

// The result is used for the soft table alone; a name without an alias passes through unchanged.
juce::String moduleIconName (const juce::String& name)
{
    static const std::pair<const char*, const char*> aliases[] = {
        { "mix", "mixknob" }, { "output", "speaker" }, { "air", "wind" }, { "breath", "wind" }, { "space", "planet" },
    };
    for (const auto& [from, to] : aliases)
        if (name == from)
            return to;
    return name;
}

void drawLineIcon (juce::Graphics& g, const juce::String& name, juce::Rectangle<float> area)
{
    const float r = juce::jmin (area.getWidth(), area.getHeight()) / 2.0f;
    // The minimum of 1.4 pixels applies when r is below 8.75.
    const float s = juce::jmax (0.16f * r, 1.4f);
    // The origin is the area's centre and one unit is r, so coordinates from -1 to 1 span the
    // shorter side. The colour must already be set on g.
    IconCanvas c (g, area.getCentre(), r, s);

    if (auto* icon = find (std::begin (lineIcons), std::end (lineIcons), name))
        icon->draw (c);
    else
        c.fillDisc (0, 0, 0.3f);
}

// Keeps the table's order. Aliases such as "mix" are not entries and so are not listed.
juce::StringArray namesOf (const NamedIcon* first, const NamedIcon* last)
{
    juce::StringArray names;
    for (auto* icon = first; icon != last; ++icon)
        names.add (icon->name);
    return names;
}
} // namespace

bool drawSoftIcon (juce::Graphics& g, const juce::String& name, juce::Rectangle<float> area, juce::Colour colour)
{
    // The grid is fitted to the shorter side and centred. An area of 48 x 30 gives u = 1.25, a
    // grid 30 pixels wide and a stroke of 2.375.
    const float u = juce::jmin (area.getWidth(), area.getHeight()) / 24.0f;
    const juce::Point<float> origin (area.getCentreX() - 12.0f * u, area.getCentreY() - 12.0f * u);

    // Set before the lookup, so g's colour changes even when the function returns false.
    g.setColour (colour);
    auto* icon = find (std::begin (softIcons), std::end (softIcons), name);
    if (icon == nullptr)
        return false;

    // Below about 16.4 pixels a side the 1.3 pixel minimum takes over, which keeps small icons
    // from becoming too thin.
    IconCanvas c (g, origin, u, juce::jmax (1.9f * u, 1.3f));
    icon->draw (c);
    return true;
}

void drawIcon (juce::Graphics& g, const juce::String& name, juce::Rectangle<float> area, juce::Colour colour)
{
    // Soft icons come first, so a soft entry or alias would hide a line icon of the same name.
    if (drawSoftIcon (g, moduleIconName (name), area, colour))
        return;
    g.setColour (colour);
    drawLineIcon (g, name, area);
}

juce::StringArray softIconNames()
{
    return namesOf (std::begin (softIcons), std::end (softIcons));
}

juce::StringArray lineIconNames()
{
    return namesOf (std::begin (lineIcons), std::end (lineIcons));
}
} // namespace pelto::ui
