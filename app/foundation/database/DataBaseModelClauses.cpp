// WHERE, GROUP BY and ORDER BY clauses of the call-history queries.
#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "app/foundation/database/DataBaseModel.h"
#include "app/foundation/database/SqlParam.h"

namespace {

// Matching is exact and case-sensitive. The key and operator checks below rest on it, because the
// strings they accept are written straight into SQL.
bool isIn(const std::string& key, std::initializer_list<std::string_view> list) {
    return std::find(list.begin(), list.end(), key) != list.end();
}

// A plain decimal number, written bare into the text.
bool isPlainNumber(const std::string& value) {
    size_t i = 0;
    if (i < value.size() && value[i] == '-') ++i;
    size_t digits = 0;
    while (i < value.size() && std::isdigit(static_cast<unsigned char>(value[i]))) ++i, ++digits;
    if (i < value.size() && value[i] == '.') {
        ++i;
        while (i < value.size() && std::isdigit(static_cast<unsigned char>(value[i]))) ++i, ++digits;
    }
    // At least one digit and nothing left over: "-5", "3.25", ".5" and "5." pass, while "", "-",
    // "+5" and "1e5" do not.
    return digits > 0 && i == value.size();
}

bool isDirection(const platform::Value& value) {
    if (!value.isString()) return false;
    std::string lower = value.stringValue();
    // The cast matters: tolower is undefined for a negative char, which a non-ASCII byte can be.
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "asc" || lower == "desc";
}

// Matches no row: what an invalid condition turns the clause into.
constexpr const char* kNoRowClause = " where  0  ";

}  // namespace

// Only lower-case "like" passes; "LIKE", "!=" and an empty operator are refused.
bool DataBaseModel::isKnownOperator(const std::string& oper) { return isIn(oper, {"like", ">=", ">", "=", "<", "<="}); }

// Spelling counts: "PersonID" passes here but "personID" does not, and the group-by list has it
// the other way round. The last key is an integer division, so the times 0 and 86399 both give 0
// and 86400 gives 1.
bool DataBaseModel::isExistsWhereKey(const std::string& key) {
    return isIn(key, {"phoneNumber", "callTime", "callType", "PersonID", "rowId", "(callTime/86400)"});
}

bool DataBaseModel::isExistsGroupByKey(const std::string& key) {
    return isIn(key, {"personID", "phoneNumber", "callTime", "callTime/86400", "CallCount"});
}

bool DataBaseModel::isExistsOrderByKey(const std::string& key) { return isIn(key, {"callTime", "CallCount"}); }

bool DataBaseModel::getKWhereKeyType(const std::string& key) {
    return !isIn(key, {"phoneNumber", "phoneLabel", "personName"});
}

std::string DataBaseModel::getFormatNumber(const std::optional<std::string>& number) {
    if (!number) return std::string();
    std::string_view rest = *number;
    std::string result;
    if (!rest.empty() && rest.front() == '+') {
        if (rest.size() == 1) return *number;
        result.push_back('+');
        rest.remove_prefix(1);
    }
    // Explicit ranges keep the result independent of the locale and drop each byte of a non-ASCII
    // character. "+1 (555) 010-99" becomes "+155501099"; a '+' further in is dropped too.
    for (char c : rest) {
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) result.push_back(c);
    }
    return result;
}

SqlClause DataBaseModel::switchOperStringCompareValueWithKey(const std::string& oper,
                                                             const std::optional<std::string>& value,
                                                             const std::string& key) {
    SqlClause clause;
    clause.text = "  ";
    if (!value) return clause;
    if (!isKnownOperator(oper)) {
        clause.valid = false;
        return clause;
    }
    // Tested before the key, so a "like" on phoneNumber searches for the value as given, not for
    // its reduced form.
    if (oper == "like") {
        // The value anywhere in the column, matched literally.
        clause.text += "like ?" + std::string(SqlParam::kLikeEscapeClause) + " ";
        clause.arguments.push_back(SqlParam::likeContains(*value));
    } else if (key == "phoneNumber") {
        // The reduced number holds only '+', letters and digits.
        clause.text += oper + "'" + getFormatNumber(value) + "'";
    } else if (isPlainNumber(*value)) {
        // Arguments are bound as text, and SQLite sorts any integer before any text when no column
        // affinity converts them. A bound "19000" would therefore never equal (callTime/86400);
        // the bare number does.
        clause.text += oper + *value;
    } else {
        clause.text += oper + "?";
        clause.arguments.push_back(*value);
    }
    return clause;
}

SqlClause DataBaseModel::switchOperStringWithKey(const std::string& oper, const std::string& /*key*/) {
    SqlClause clause;
    clause.text = "  ";
    if (!isKnownOperator(oper)) {
        clause.valid = false;
        return clause;
    }
    // The placeholder gets no entry in arguments, so the caller has to bind the value itself.
    clause.text += oper + "?";
    return clause;
}

SqlClause DataBaseModel::getWhereCauseDeleteFlag(const std::vector<WhereDataModel>& conditions, bool deleteFlag) {
    SqlClause clause;
    for (const auto& condition : conditions) {
        if (!isExistsWhereKey(condition.fieldKey)) continue;
        SqlClause part =
            deleteFlag ? switchOperStringWithKey(condition.oper, condition.fieldKey)
                       : switchOperStringCompareValueWithKey(condition.oper, condition.fieldValue, condition.fieldKey);
        // One unknown operator discards the whole clause, earlier conditions included. Dropping
        // just that condition would widen the match, and a deletion would then remove too many
        // rows.
        if (!part.valid) {
            SqlClause invalid;
            invalid.text = kNoRowClause;
            invalid.valid = false;
            return invalid;
        }
        if (clause.text.empty()) clause.text = " where  ";
        clause.text += condition.fieldKey + part.text + "  and  ";
        // Appended in the same order as the text, so the nth argument belongs to the nth '?'. With
        // deleteFlag set nothing is added here.
        clause.arguments.insert(clause.arguments.end(), part.arguments.begin(), part.arguments.end());
    }
    // Cuts the last "and  " and leaves two spaces: " where  callTime  >=5  and  " becomes " where
    // callTime  >=5  ". Without an accepted condition the text is still empty and stays so.
    if (clause.text.size() > 7) clause.text.resize(clause.text.size() - 5);
    return clause;
}

std::string DataBaseModel::getGroupByCause(const std::vector<std::string>& keys) {
    std::string text;
    for (const auto& key : keys) {
        if (!isExistsGroupByKey(key)) continue;
        if (text.empty()) text = "group by ";
        text += key + ",";
    }
    if (text.size() > 1) {
        text.pop_back();
        text += ")  ";
    }
    return text;
}

std::string DataBaseModel::getOrderByCause(const std::vector<LabelDataModel>& items) {
    std::string text;
    for (const auto& item : items) {
        // Only the listed columns and the two directions are written.
        if (!item.labelKey || !isExistsGroupByKey(*item.labelKey) || !isDirection(item.labelValue)) continue;
        if (text.empty()) text = "order by ";
        text += *item.labelKey + " " + item.labelValue.stringValue() + ",";
    }
    if (text.size() > 1) {
        text.pop_back();
        // The cap of 100 rows comes only with an accepted sort term: callTime with "desc" gives
        // "order by callTime desc limit 0,100", while an empty list gives an empty text and no
        // limit.
        text += " limit 0," + std::to_string(100);
    }
    return text;
}
