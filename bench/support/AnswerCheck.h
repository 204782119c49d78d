#pragma once
// The answer checks of the benchmarks. A benchmark that compares its answers with a
// baseline's (or another path's) stops the whole process on the first difference, with
// exit code kAnswersDiffer, so that no figure is reported for wrong answers.
//
// With DIALER_BENCH_WRONG_ANSWER=N in the environment the N-th answer a process checks
// (from 1) is spoilt on purpose before it is compared: the smoke run starts each check that
// way once and expects it to stop the benchmark, so a check that cannot fail fails CI.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace bench {

inline constexpr int kAnswersDiffer = 3;

// Stops the process: the benchmark's answers differ from the ones expected. _Exit, so that
// nothing run at exit (destructors, the leak checker) can change the exit code.
[[noreturn]] inline void answersDiffer(const std::string& what) {
    std::fflush(stdout);
    std::fprintf(stderr, "answers differ: %s\n", what.c_str());
    std::fflush(stderr);
    std::_Exit(kAnswersDiffer);
}

// Which answer this run spoils on purpose (see above); 0 for none.
inline long wrongAnswerRun() {
    static const long n = [] {
        const char* v = std::getenv("DIALER_BENCH_WRONG_ANSWER");
        return v ? std::strtol(v, nullptr, 10) : 0L;
    }();
    return n;
}

// Changes an answer so that it is no longer equal to what it was.
template <class T>
void spoil(std::optional<T>& answer);
template <class T, class A>
void spoil(std::vector<T, A>& answer);
template <class T, size_t N>
void spoil(std::array<T, N>& answer);
template <class T>
void spoil(T& answer) {
    if constexpr (std::is_arithmetic_v<T>) {
        answer = static_cast<T>(answer + 1);
    } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::u16string>) {
        answer.push_back('?');
    } else {
        answer.spoil();
    }
}
template <class T>
void spoil(std::optional<T>& answer) {
    if (answer)
        spoil(*answer);
    else
        answer.emplace();
}
template <class T, class A>
void spoil(std::vector<T, A>& answer) {
    if (answer.empty())
        answer.emplace_back();
    else
        answer.pop_back();
}
template <class T, size_t N>
void spoil(std::array<T, N>& answer) {
    static_assert(N > 0);
    spoil(answer[0]);
}

// Counts the answers checked; true for the one this run spoils.
inline bool spoilThisAnswer() {
    static long checked = 0;
    return wrongAnswerRun() > 0 && ++checked == wrongAnswerRun();
}

// Spoils the answer if it is the one this run spoils on purpose; otherwise leaves it.
template <class T>
void spoilIfChosen(T& answer) {
    if (spoilThisAnswer()) spoil(answer);
}

// Compares a benchmark's answer with the expected one (after spoilIfChosen) and stops
// the process naming `what` when they differ. `same` compares two answers.
template <class T, class Same>
void checkSameAnswer(T got, const T& expected, Same same, const std::string& what) {
    spoilIfChosen(got);
    if (!same(got, expected)) answersDiffer(what);
}
template <class T>
void checkSameAnswer(T got, const T& expected, const std::string& what) {
    checkSameAnswer(
        std::move(got), expected, [](const T& a, const T& b) { return a == b; }, what);
}

}  // namespace bench
