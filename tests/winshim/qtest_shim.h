// QtTest's test macros and data tables on the standard library alone, so that the toolkit-free tests also
// build for Windows, where the program has no Qt. There is no moc: cmake/WindowsTests.cmake reads the test
// class's private slots and writes the list where the test's '#include "tst_x.moc"' finds it.
// Behaves as QtTest does where a test could notice: fuzzy floating-point comparison, strict column types,
// init()/cleanup() around every data row, PASS/FAIL/SKIP lines, and the number of failures as exit status.
#pragma once

#include <algorithm>
#include <any>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <ranges>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>
#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#endif
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

// Runs a test class's slots and reports each result, with one shared state object linking the
// macros used inside tests to the runner. The macros at the end build a function that creates the
// test object, registers its slots with a Runner and calls run(). For a table-driven slot, the
// runner first calls the data function, which fills columns and then rows in the state, and then
// runs the slot once per row with the state pointing at that row. Checks record a failure in the
// state and return from the slot, while misuse throws Fatal, which ends the whole run.
class QObject
{
public:
    virtual ~QObject() = default;
};

namespace QTest::Internal {

// Defined by the generated slot list, which the test class befriends through Q_OBJECT.
struct Slots
{
    static int run(int argc, char **argv);
};

// QtTest stops at once on misuse, such as a value of the wrong type in a column: so does the shim.
struct Fatal
{
    std::string message;
};

// The type is kept twice: typeName is for messages, while the checks in add() and fetch() compare
// the type_index.
struct Column
{
    std::string name, typeName;
    std::type_index type;
};

// values[i] belongs to columns[i] of the state. add() keeps the types in step, and runFunction()
// checks the length before a row is used.
struct Row
{
    std::string tag;
    std::vector<std::any> values;
};

// The columns and rows belong to the function now running and are cleared before the next one.
// function, tag, row, failed and skipped are set anew by Runner::start(), and the three counters
// add up over the whole run.
struct State
{
    std::string className, function, tag;
    std::vector<Column> columns;
    std::vector<Row> rows;
    // Points into rows, so rows must not grow while a test runs; newRow() ensures this by refusing
    // to work outside a data function. Null when there is no current row, which makes fetch()
    // fail.
    const Row *row = nullptr;
    bool inData = false, failed = false, skipped = false;
    int passed = 0, failures = 0, skips = 0;
};

// A static inside an inline function is one object for the whole program, so the macros and the
// runner see the same state.
inline State &state()
{
    static State s;
    return s;
}

[[noreturn]] inline void fatal(const std::string &message)
{
    throw Fatal {message};
}

// Gives a readable type name for messages. std::string is handled first because its demangled name
// is a long template name.
template<typename T>
std::string typeName()
{
    if constexpr (std::is_same_v<T, std::string>)
        return "std::string";
    const char *raw = typeid(T).name();
#if __has_include(<cxxabi.h>)
    int status = 0;
    // __cxa_demangle returns memory from malloc, so the unique_ptr must release it with free, not
    // delete. If demangling fails, the raw name is used instead.
    const std::unique_ptr<char, void (*)(void *)> readable(
        abi::__cxa_demangle(raw, nullptr, nullptr, &status), std::free);
    if (status == 0 && readable)
        return readable.get();
#endif
    return raw;
}

// The function and tag come from the state, so the line names whatever start() set last. Without a
// file, the location line is left out.
inline void print(const char *kind, const std::string &text, const char *file = nullptr, int line = 0)
{
    const State &s = state();
    std::printf("%s: %s::%s(%s)%s%s\n", kind, s.className.c_str(), s.function.c_str(), s.tag.c_str(),
        text.empty() ? "" : " ", text.c_str());
    if (file)
        std::printf("   Loc: [%s(%d)]\n", file, line);
    // Flushing after each result keeps the lines already printed if a later test crashes the
    // process.
    std::fflush(stdout);
}

// Prints every failure but counts one per start(), so a row that fails in the test and again in
// cleanup() adds 1 to failures, not 2. Returns false so that qVerify() and qCompare() can pass it
// straight on to their macros.
inline bool fail(const std::string &message, const char *file, int line)
{
    State &s = state();
    s.failures += s.failed ? 0 : 1;
    s.failed = true;
    print("FAIL!  ", message, file, line);
    return false;
}

// Appends a value to the newest row. The number of values already there gives the column it must
// match: with two stored, the next belongs to columns[2].
inline void add(std::any value, std::type_index type, const std::string &name)
{
    State &s = state();
    if (s.rows.empty())
        fatal("Must call newRow() before adding data");
    Row &row = s.rows.back();
    const std::size_t index = row.values.size();
    if (index >= s.columns.size())
        fatal("QTestData: too many data for row '" + row.tag + "'");
    if (s.columns[index].type != type)
        fatal("expected data of type '" + s.columns[index].typeName + "', got '" + name + "' for element "
            + std::to_string(index) + " of data with tag '" + row.tag + "'");
    row.values.push_back(std::move(value));
}

// Finds the column by name and returns a reference into the current row, without copying. In a
// data function there is no current row, so the loop does not run and the call ends in fatal().
template<typename T>
const T &fetch(const char *name)
{
    const State &s = state();
    for (std::size_t i = 0; s.row && i < s.columns.size(); ++i) {
        if (s.columns[i].name != name)
            continue;
        if (s.columns[i].type != typeid(T))
            fatal("Requested type '" + typeName<T>() + "' does not match available type '"
                + s.columns[i].typeName + "'.");
        // The type was compared just above, so the cast cannot give null, and runFunction() has
        // checked that the row has a value for every column.
        return *std::any_cast<T>(&s.row->values[i]);
    }
    fatal(std::string("QFETCH: Requested testdata '") + name + "' not available, check your _data function.");
}

// Decay turns arrays into pointers, so a string literal counts as a C string too. Both pointer
// forms are needed because a literal bound to const T & deduces T as char[N], which decays to char
// *.
template<typename T>
inline constexpr bool isCString
    = std::is_same_v<std::decay_t<T>, const char *> || std::is_same_v<std::decay_t<T>, char *>;

template<typename T>
inline constexpr bool isOptional = false;
template<typename T>
inline constexpr bool isOptional<std::optional<T>> = true;

// Escapes quotes, backslashes and control characters so that they show in the log: a byte of value
// 27 becomes \x1b, from 27 / 16 = 1 and 27 % 16 = 11. Bytes from 0x80 up pass through unchanged,
// which keeps UTF-8 text readable.
inline std::string quoted(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += {'\\', c};
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (static_cast<unsigned char>(c) < 0x20)
            out += std::string("\\x") + "0123456789abcdef"[c / 16] + "0123456789abcdef"[c % 16];
        else
            out += c;
    }
    return out + '"';
}

// How a value shows in a failure message.
template<typename T>
std::string toText(const T &value)
{
    // The order of the branches matters. bool is also an integral type and would print as 1 or 0
    // further down, and a std::string is also a range and would print element by element.
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "true" : "false";
    } else if constexpr (std::is_enum_v<T>) {
        return toText(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_integral_v<T>) {
        return std::to_string(value);
    } else if constexpr (isCString<T> && std::is_pointer_v<T>) {
        // A null pointer must be caught here, since building a string_view from null is undefined.
        return value ? quoted(value) : "nullptr";
    } else if constexpr (std::is_convertible_v<const T &, std::string_view>) {
        return quoted(std::string_view(value));
    } else if constexpr (isOptional<T>) {
        return value ? toText(*value) : "std::nullopt";
    } else if constexpr (std::ranges::input_range<T>) {
        std::string out = "{";
        // A size above 1 means that something follows the opening brace, so the comma is added
        // from the second element on: 1 and 2 give {1, 2}.
        for (const auto &element : value)
            out += (out.size() > 1 ? ", " : "") + toText(element);
        return out + "}";
    } else if constexpr (requires(std::ostream & out) { out << value; }) {
        std::ostringstream out;
        out.precision(std::is_same_v<T, float> ? 9 : 17); // floating point: every digit that counts
        out << value;
        return out.str();
    } else {
        return "(a " + typeName<T>() + " that cannot be printed)";
    }
}

// QtTest's qFuzzyIsNull and qFuzzyCompare: about 12 significant digits for double, 5 for float.
template<typename F>
bool fuzzyIsNull(F value)
{
    return std::abs(value) <= (std::is_same_v<F, float> ? F(0.00001f) : F(0.000000000001));
}

// The kind of the expected value picks the rule. Infinities match when the signs agree, NaN
// matches NaN, and an expected value near zero matches an actual one near zero, because a relative
// tolerance would shrink to nothing there.
template<typename F>
bool fuzzyEqual(F actual, F expected)
{
    switch (std::fpclassify(expected)) {
    case FP_INFINITE:
        return std::isinf(actual) && (expected < 0) == (actual < 0);
    case FP_NAN:
        return std::isnan(actual);
    default:
        // The difference is measured against the smaller magnitude. For doubles with 100 expected,
        // 100.00000000005 gives 5e-11 * 1e12 = 50, not above 100, so they are equal;
        // 100.0000000002 gives 200 and they differ. A NaN actual value makes the comparison false.
        if (!fuzzyIsNull(expected))
            return std::abs(actual - expected) * (std::is_same_v<F, float> ? F(100000.f) : F(1000000000000.))
                <= std::min(std::abs(actual), std::abs(expected));
        [[fallthrough]];
    case FP_SUBNORMAL:
    case FP_ZERO:
        return fuzzyIsNull(actual);
    }
}

// Two floats use the loose float tolerance, but a float against a double is compared as doubles:
// 0.1f and 0.1 differ by about 1.5e-9, far beyond that tolerance, so they are unequal. An integer
// against a floating-point value uses plain ==.
template<typename A, typename E>
bool equal(const A &actual, const E &expected)
{
    if constexpr (std::is_same_v<A, float> && std::is_same_v<E, float>) {
        return fuzzyEqual<float>(actual, expected);
    } else if constexpr (std::is_floating_point_v<A> && std::is_floating_point_v<E>) {
        return fuzzyEqual<double>(actual, expected);
    } else if constexpr (isCString<A> && isCString<E>) {
        const char *a = actual, *e = expected; // by contents, as QtTest does
        // strcmp must not get null, so if either pointer is null the pointers themselves are
        // compared: two nulls are equal, and null differs from an empty string.
        return a && e ? std::strcmp(a, e) == 0 : a == e;
    } else {
        return actual == expected;
    }
}

} // namespace QTest::Internal

// What newRow() returns: values go into the row in column order, each of exactly its column's type.
class QTestData
{
public:
    template<typename T>
    QTestData &operator<<(const T &value)
    {
        using Stored = std::decay_t<const T>; // a string literal arrives as const char *, as in QtTest
        // No conversion to the column's type takes place. In a std::string column, << "x" is fatal
        // because it arrives as const char *, so the value must be written as std::string("x").
        QTest::Internal::add(Stored(value), typeid(Stored), QTest::Internal::typeName<Stored>());
        return *this;
    }
};

namespace QTest {

// T must be the exact type that the rows supply and QFETCH asks for. Columns are closed once the
// first row exists, since rows already filled would otherwise lack a value.
template<typename T>
void addColumn(const char *name, T * = nullptr)
{
    Internal::State &s = Internal::state();
    if (!s.inData)
        Internal::fatal("addColumn() can only be called during _data functions");
    if (!s.rows.empty())
        Internal::fatal("Must add columns before rows");
    s.columns.push_back({name, Internal::typeName<T>(), typeid(T)});
}

// Starts a row that becomes the target of the << operators that follow. The returned object holds
// no data of its own, so one static instance serves every row.
inline QTestData &newRow(const char *tag)
{
    static QTestData data;
    Internal::State &s = Internal::state();
    if (!s.inData)
        Internal::fatal("newRow() can only be called during _data functions");
    if (s.columns.empty())
        Internal::fatal("Must add columns before rows");
    s.rows.push_back({tag, {}});
    return data;
}

inline bool qVerify(bool ok, const char *statement, const char *description, const char *file, int line)
{
    return ok
        || Internal::fail(
            std::string("'") + statement + "' returned FALSE. (" + description + ")", file, line);
}

// Returns true when the values match; otherwise it prints both with the source text of their
// expressions. The wording for floats and doubles follows the same type tests as equal().
template<typename A, typename E>
bool qCompare(const A &actual, const E &expected, const char *actualText, const char *expectedText,
    const char *file, int line)
{
    if (Internal::equal(actual, expected))
        return true;
    std::string message = "Compared values are not the same";
    if constexpr (std::is_same_v<A, float> && std::is_same_v<E, float>)
        message = "Compared floats are not the same (fuzzy compare)";
    else if constexpr (std::is_floating_point_v<A> && std::is_floating_point_v<E>)
        message = "Compared doubles are not the same (fuzzy compare)";
    // Pads the shorter expression so that the colons line up: for "n" and "expected" the width is
    // 8, so "n" gets 7 spaces.
    const std::size_t width = std::max(std::strlen(actualText), std::strlen(expectedText));
    message += "\n   Actual   (" + std::string(actualText) + ")"
        + std::string(width - std::strlen(actualText), ' ') + ": " + Internal::toText(actual);
    message += "\n   Expected (" + std::string(expectedText) + ")"
        + std::string(width - std::strlen(expectedText), ' ') + ": " + Internal::toText(expected);
    return Internal::fail(message, file, line);
}

// A skipped row counts as neither passed nor failed. The macro does the return; this call just
// marks the state and prints.
inline void qSkip(const char *message, const char *file, int line)
{
    Internal::State &s = Internal::state();
    s.skipped = true;
    ++s.skips;
    Internal::print("SKIP   ", message, file, line);
}

} // namespace QTest

namespace QTest::Internal {

class Runner
{
public:
    explicit Runner(const char *className) { state().className = className; }

    // Any name other than the first three lands in cleanup_, so callers must pass one of the four
    // hook names.
    void hook(std::string_view name, std::function<void()> body)
    {
        std::function<void()> &hook = name == "initTestCase" ? initTestCase_
            : name == "cleanupTestCase"                      ? cleanupTestCase_
            : name == "init"                                 ? init_
                                                             : cleanup_;
        hook = std::move(body);
    }

    // Without a data function, data stays empty and runFunction() runs the test once with no row.
    void add(const char *name, std::function<void()> test, std::function<void()> data = {})
    {
        functions_.push_back({name, std::move(test), std::move(data)});
    }

    // Parses the arguments, runs the chosen functions between initTestCase and cleanupTestCase,
    // prints the totals and returns the exit status. An unknown name returns 1 before any test has
    // run.
    int run(int argc, char **argv)
    {
#ifdef _WIN32
        _setmode(_fileno(stdout), _O_BINARY); // "\n", not "\r\n", in the log
#endif
        // As with QtTest: no arguments run everything; "f" runs one function, "f:tag" one row of it.
        std::vector<std::pair<const Function *, std::string>> chosen;
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            if (arg == "-functions") {
                for (const Function &f : functions_)
                    std::printf("%s()\n", f.name.c_str());
                return 0;
            }
            // find() returns npos when there is no colon, and substr() throws when it starts past
            // the end, so both positions are capped at the length. "parse:empty" splits into
            // "parse" and "empty"; plain "parse" gives colon 5 and an empty tag, which selects all
            // rows.
            const std::size_t colon = std::min(arg.find(':'), arg.size());
            const auto f = std::find_if(functions_.begin(), functions_.end(),
                [&](const Function &f) { return f.name == arg.substr(0, colon); });
            if (f == functions_.end()) {
                std::printf(
                    "Unknown test function or option: '%s'. Give test function names, or -functions.\n",
                    arg.c_str());
                return 1;
            }
            // Stores a pointer into functions_, so no function may be added once run() has begun.
            chosen.emplace_back(&*f, arg.substr(std::min(colon + 1, arg.size())));
        }
        if (chosen.empty()) {
            for (const Function &f : functions_)
                chosen.emplace_back(&f, "");
        }

        State &s = state();
        std::printf("********* Start testing of %s *********\n", s.className.c_str());
        std::printf("Config: Using the QtTest-compatible shim, without Qt\n");
        const auto started = std::chrono::steady_clock::now();
        try {
            // If initTestCase fails or skips, no test function runs, but cleanupTestCase still
            // does.
            if (runAlone("initTestCase", initTestCase_)) {
                for (const auto &[f, tag] : chosen)
                    runFunction(*f, tag);
            }
            runAlone("cleanupTestCase", cleanupTestCase_);
        } catch (const Fatal &error) {
            print("QFATAL ", error.message);
            s.failures += s.failed ? 0 : 1;
            print("FAIL!  ", "Received a fatal error.");
        }
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - started);
        std::printf("Totals: %d passed, %d failed, %d skipped, 0 blacklisted, %lldms\n", s.passed, s.failures,
            s.skips, static_cast<long long>(ms.count()));
        std::printf("********* Finished testing of %s *********\n", s.className.c_str());
        std::fflush(stdout);
        // POSIX systems keep the low 8 bits of an exit status, so 256 failures would read as 0,
        // meaning success. The cap at 127 prevents that.
        return std::min(s.failures, 127);
    }

private:
    struct Function
    {
        std::string name;
        std::function<void()> test, data;
    };

    // Runs a slot or hook and turns an escaped exception into an ordinary failure, so the next row
    // can still run. An empty body is allowed and does nothing.
    static void call(const std::function<void()> &body)
    {
        try {
            if (body)
                body();
        } catch (const Fatal &) {
            throw;
        } catch (const std::exception &e) {
            fail(std::string("Caught unhandled exception: ") + e.what(), nullptr, 0);
        } catch (...) {
            fail("Caught unhandled exception", nullptr, 0);
        }
    }

    // Must come before any body is called: it clears the result of the previous one and sets the
    // names that print() uses.
    static void start(const std::string &function, const std::string &tag, const Row *row)
    {
        State &s = state();
        s.function = function;
        s.tag = tag;
        s.row = row;
        s.failed = s.skipped = false;
    }

    // Counts and prints a pass if nothing failed or skipped since start(). Failures and skips were
    // printed and counted when they happened.
    static bool finish()
    {
        State &s = state();
        const bool passed = !s.failed && !s.skipped;
        if (passed) {
            ++s.passed;
            print("PASS   ", "");
        }
        return passed;
    }

    // Used for the two hooks around the whole run. They count as passes even when the class does
    // not define them, so a class with one function of three rows and no hooks reports 5 passed.
    static bool runAlone(const char *name, const std::function<void()> &body)
    {
        start(name, "", nullptr);
        call(body);
        return finish();
    }

    void runFunction(const Function &f, const std::string &onlyTag)
    {
        State &s = state();
        s.columns.clear();
        s.rows.clear();
        if (f.data) {
            start(f.name, "", nullptr);
            s.inData = true;
            call(f.data);
            s.inData = false;
            // With an incomplete table the test is not run at all. The failure or skip has already
            // been counted.
            if (s.failed || s.skipped)
                return;
            for (const Row &row : s.rows) {
                // add() rejects surplus values, and this finds missing ones. All rows are checked
                // before the first one runs, because fetch() indexes values by column without a
                // bounds check.
                if (row.values.size() != s.columns.size())
                    fatal("Data row '" + row.tag + "' has " + std::to_string(row.values.size())
                        + " values for " + std::to_string(s.columns.size()) + " columns");
            }
        }
        if (s.rows.empty()) // QtTest runs a function whose table is empty once, without data
            return runRow(f, "", nullptr);
        bool found = false;
        for (const Row &row : s.rows) {
            // Tags need not be unique: a tag given on the command line runs every row that carries
            // it.
            if (onlyTag.empty() || row.tag == onlyTag) {
                found = true;
                runRow(f, row.tag, &row);
            }
        }
        if (!found)
            fatal("Unknown testdata for function " + f.name + "(): '" + onlyTag + "'");
    }

    // The test is left out when init() fails or skips, but cleanup() runs in either case. finish()
    // comes last so that a failure in cleanup() also prevents the PASS line.
    void runRow(const Function &f, const std::string &tag, const Row *row)
    {
        State &s = state();
        start(f.name, tag, row);
        call(init_);
        if (!s.failed && !s.skipped)
            call(f.test);
        call(cleanup_);
        finish();
    }

    std::vector<Function> functions_;
    std::function<void()> initTestCase_, cleanupTestCase_, init_, cleanup_;
};

} // namespace QTest::Internal

// The slots are private, so the generated run() needs this friendship to call them.
#define Q_OBJECT friend struct ::QTest::Internal::Slots;
// Columns hold std::any, which takes every type: nothing to declare.
#define Q_DECLARE_METATYPE(Type)
#define Q_SLOTS
#define slots

// The return leaves the function that contains the macro, so it must return void; in a helper it
// ends the helper, not the test that called it. The do-while makes the macro one statement, usable
// in an if without braces.
#define OSTREVANE_VERIFY(ok, text, description)                                                              \
    do {                                                                                                     \
        if (!QTest::qVerify(ok, text, description, __FILE__, __LINE__))                                      \
            return;                                                                                          \
    } while (false)
// The cast allows types whose conversion to bool is explicit, such as std::optional or
// std::unique_ptr. The text is taken here, before macros inside the statement are expanded.
#define QVERIFY(statement) OSTREVANE_VERIFY(static_cast<bool>(statement), #statement, "")
// The description is evaluated even when the check holds, so it must be valid in both cases. A
// std::string needs c_str(), since it does not convert to const char *.
#define QVERIFY2(statement, description)                                                                     \
    OSTREVANE_VERIFY(static_cast<bool>(statement), #statement, static_cast<const char *>(description))

// Both expressions are passed as function arguments and so evaluated once, even though their text
// appears again in the message. A comma outside parentheses, as in a braced list, would split the
// macro's arguments.
#define QCOMPARE(actual, expected)                                                                           \
    do {                                                                                                     \
        if (!QTest::qCompare(actual, expected, #actual, #expected, __FILE__, __LINE__))                      \
            return;                                                                                          \
    } while (false)

#define QFAIL(message)                                                                                       \
    do {                                                                                                     \
        QTest::Internal::fail(static_cast<const char *>(message), __FILE__, __LINE__);                       \
        return;                                                                                              \
    } while (false)

#define QSKIP(message)                                                                                       \
    do {                                                                                                     \
        QTest::qSkip(static_cast<const char *>(message), __FILE__, __LINE__);                                \
        return;                                                                                              \
    } while (false)

// Copies the value into a local variable named after the column, so the test may change it without
// touching the table. A const in Type applies to the local and is removed for the lookup, because
// stored types have none.
#define QFETCH(Type, name) Type name = ::QTest::Internal::fetch<std::remove_cv_t<Type>>(#name)

// Records the class and its name for the slot list, which knows neither, so this must come before
// the list is included.
#define QTEST_APPLESS_MAIN(TestObject)                                                                       \
    using ostrevane_test_object = TestObject;                                                                \
    static const char ostrevane_test_object_name[] = #TestObject;                                            \
    int main(int argc, char *argv[])                                                                         \
    {                                                                                                        \
        return ::QTest::Internal::Slots::run(argc, argv);                                                    \
    }

// The generated slot list is made of these.
#define OSTREVANE_SLOTS_BEGIN                                                                                \
    int QTest::Internal::Slots::run(int argc, char **argv)                                                   \
    {                                                                                                        \
        ostrevane_test_object object;                                                                        \
        QTest::Internal::Runner runner(ostrevane_test_object_name);
// The lambdas capture the object by reference. That holds because it is a local of the same
// function and outlives the call to runner.run(). One object serves all the slots, so its members
// keep their values from one test to the next.
#define OSTREVANE_HOOK(name) runner.hook(#name, [&object] { object.name(); });
#define OSTREVANE_SLOT(name) runner.add(#name, [&object] { object.name(); });
// The data function is found by name alone: for a slot called parse, the second lambda calls
// parse_data().
#define OSTREVANE_DATA_SLOT(name)                                                                            \
    runner.add(                                                                                              \
        #name, [&object] { object.name(); }, [&object] { object.name##_data(); });
// Closes the function that OSTREVANE_SLOTS_BEGIN opened, so the two must be used as a pair, with
// the registrations between them.
#define OSTREVANE_SLOTS_END                                                                                  \
    return runner.run(argc, argv);                                                                           \
    }
