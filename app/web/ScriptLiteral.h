#pragma once
// Text put into a script as a JSON string literal, line and paragraph separators
// escaped too, so that no value can end the literal or the line.
#include <string>

std::string scriptLiteral(const std::string& text);

// Whether a page-sent name may stand as the function a native answer calls: an
// identifier path ("f", "app.cb"), nothing that could run other script.
bool isPageFunctionName(const std::string& name);
