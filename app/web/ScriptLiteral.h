#pragma once
// Text put into a script as a JSON string literal, line and paragraph separators
// escaped too, so that no value can end the literal or the line.
#include <string>

std::string scriptLiteral(const std::string& text);
