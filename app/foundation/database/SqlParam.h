#pragma once
// Quoting and LIKE patterns for SQL text.
//   safeSqlParam: a text to put between single quotes (each ' doubled; nothing gives "").
//   LIKE patterns escape '%', '_' and the escape character itself with '\', so user
//   text matches literally; use them with  LIKE ? ESCAPE '\'  (kLikeEscapeClause).
#include <optional>
#include <string>

namespace SqlParam {

std::string safeSqlParam(const std::optional<std::string>& text);

// The ESCAPE clause that goes with the patterns below (leading space included).
inline constexpr const char* kLikeEscapeClause = " escape '\\'";

std::string escapeLike(const std::string& text);
// "%text%": the text anywhere.
std::string likeContains(const std::string& text);
// "%text": the text at the end.
std::string likeEndsWith(const std::string& text);

}  // namespace SqlParam
