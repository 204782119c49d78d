/*
 * Writes a view tree as indented text by walking it depth first, a parent's line before those of
 * its subviews. Both entry points share one recursive helper that appends to a single string, and
 * printScreen() starts each window at depth 0.
 */
#include "platform/ui/ViewTreePrinter.h"

#include <cstdio>

#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {
// Negative zero compares equal to 0 and is replaced, so it prints as "0" and not "-0". %g keeps
// six significant digits: 10.5 stays "10.5", 1234567 becomes "1.23457e+06".
std::string printerNum(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v == 0 ? 0.0 : v);
    return buf;
}

void printInto(const View& v, int depth, std::string& out) {
    out.append(static_cast<size_t>(depth) * 2, ' ');
    Rect f = v.frame();
    out += v.className() + " (" + printerNum(f.origin.x) + " " + printerNum(f.origin.y) + "; " +
           printerNum(f.size.width) + " " + printerNum(f.size.height) + ")";
    // A scrolled view's children sit at its offset: their frames are relative to it.
    const Point offset = v.bounds().origin;
    if (offset.x != 0 || offset.y != 0) out += " offset=(" + printerNum(offset.x) + " " + printerNum(offset.y) + ")";
    std::string content = v.describeContent();
    if (!content.empty()) out += " " + content;
    if (v.tag() != 0) out += " tag=" + std::to_string(v.tag());
    if (v.alpha() != 1) out += " alpha=" + printerNum(v.alpha());
    if (v.isHidden()) out += " hidden";
    out += "\n";
    for (const auto& s : v.subviews()) printInto(*s, depth + 1, out);
}
}  // namespace

std::string ViewTreePrinter::print(const View& root) {
    std::string out;
    printInto(root, 0, out);
    return out;
}

std::string ViewTreePrinter::printScreen() {
    std::string out;
    for (auto& w : Window::visibleWindows()) printInto(*w, 0, out);
    return out;
}

}  // namespace platform
