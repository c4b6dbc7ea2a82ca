// Evaluations per second of three expressions in our evaluator, and of the same work in Lua 5.4
// compiling each expression with load() and calling it once per evaluation, as our evaluator works
// from the text every time. Prints both rates and their ratio (ours / Lua's). Each side runs five rounds
// and keeps its best round, so that a busy moment of the machine does not decide the ratio; both sides
// count processor time.
//
//   bench_expr [evaluations per round]        (default 200000)
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "platform/console/console_desktop.h"
#include "runtime/start/runtime_start.h"
#include "runtime/expr/evaluator.h"
#include "runtime/vars/variables.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"

namespace {

struct Case {
    const char* name;
    rt::StrDesc expression;
    const char* lua;  // the same work as a Lua chunk
};

const Case kCases[] = {
    {"TOTAL#=TOTAL#+IMPORTE#*2", rt::S("TOTAL#=TOTAL#+IMPORTE#*2"), "TOTAL = TOTAL + IMPORTE * 2"},
    {"NOMBRE$=='MAD*'", rt::S("NOMBRE$=='MAD*'"),
     "return NOMBRE == 'MAD*' or string.upper(string.sub(NOMBRE, 1, 3)) == 'MAD'"},
    {"FN$TRIM(FN$MIDS(A$;2;5))", rt::S("FN$TRIM(FN$MIDS(A$;2;5))"), "return trim(string.sub(A, 2, 6))"},
};

// The Lua side: one chunk compiled with load() and called per evaluation, over the same variables.
const char* kLuaScript = R"LUA(
local n = tonumber(arg[1])
local env = {TOTAL = 0, IMPORTE = 12.5, NOMBRE = "MADRID", A = "  uno dos tres  ", string = string}
env.trim = function(s) return (string.gsub(s, "^%s*(.-)%s*$", "%1")) end
for _, src in ipairs(CHUNKS) do
  local best = 0
  for _ = 1, ROUNDS do
    local t0 = os.clock()
    for _ = 1, n do
      local f = load(src, "e", "t", env)
      f()
    end
    local rate = n / (os.clock() - t0)
    if rate > best then best = rate end
  end
  print(string.format("%.0f", best))
end
)LUA";

constexpr int kRounds = 5;

// The process's processor time, as Lua's os.clock() measures its side: on a machine busy with other
// work, wall time would charge our side with the waiting and not Lua's.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double Wall() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double OurRate(const Case& c, long n) {
    double best = 0;
    for (int round = 0; round < kRounds; ++round) {
        double t0 = CpuSeconds();
        for (long i = 0; i < n; ++i) {
            rt::DynScope scope;
            if (rt::ExpEval(c.expression) >= rt::kErrFirstFailure) {
                std::fprintf(stderr, "%s failed\n", c.name);
                std::exit(1);
            }
        }
        double seconds = CpuSeconds() - t0;
        if (n / seconds > best) best = n / seconds;
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    long n = argc > 1 ? std::atol(argv[1]) : 200000;
    rt::ConsoleDesktop desktop;
    rt::DesktopSet(&desktop);
    rt::StartRequest request;
    request.commandLine = u"bench_expr";
    if (rt::RuntimeStart(request) != 0) return 2;
    rt::VarSetText(rt::S("NOMBRE$"), rt::S("MADRID"));
    rt::VarSetText(rt::S("A$"), rt::S("  uno dos tres  "));
    rt::DynScope scope;
    rt::ExpEval(rt::S("IMPORTE#=12.5"));

    char path[] = "/tmp/bench_expr_XXXXXX.lua";
    int fd = mkstemps(path, 4);
    if (fd < 0) return 2;
    close(fd);
    {
        // The chunks travel inside the script as long strings, so no quoting can bend them.
        std::ofstream script(path);
        script << "CHUNKS = {\n";
        for (const Case& c : kCases) script << "[==[" << c.lua << "]==],\n";
        script << "}\nROUNDS = " << kRounds << "\n" << kLuaScript;
    }
    std::string command = "lua5.4 " + std::string(path) + " " + std::to_string(n);
    // Lua runs to its end first, so that the two never share the machine's cores while measured.
    double luaRates[std::size(kCases)] = {};
    if (FILE* lua = popen(command.c_str(), "r")) {
        for (double& rate : luaRates)
            if (std::fscanf(lua, "%lf", &rate) != 1) rate = 0;
        pclose(lua);
    }

    bool luaRan = false;
    for (double rate : luaRates) luaRan |= rate > 0;
    if (!luaRan) {
        std::remove(path);
        std::fprintf(stderr, "bench_expr: lua5.4 gave no figures (scripts/install-deps.sh installs it)\n");
        return 2;
    }

    std::printf("%-28s %14s %14s %8s\n", "expression", "ours/s", "lua/s", "ratio");
    // The target: at least twice Lua's rate on every expression.
    constexpr double kTarget = 2.0;
    bool allFaster = true;
    for (std::size_t i = 0; i < std::size(kCases); ++i) {
        const Case& c = kCases[i];
        double ours = OurRate(c, n);
        double theirs = luaRates[i];
        double ratio = theirs > 0 ? ours / theirs : 0;
        allFaster &= ratio >= kTarget;
        std::printf("%-28s %14.0f %14.0f %8.2f\n", c.name, ours, theirs, ratio);
    }
    std::remove(path);
    std::printf("target (ratio >= %.1f on each): %s\n", kTarget, allFaster ? "met" : "not met");

    // The work budget's worst case: a loop nested in a loop's bound, stopped with 129 at the full budget.
    {
        const rt::StrDesc nested = rt::S("FN#ACUM(FN#ACUM(1;J;1;100);1)");
        double t0 = Wall();
        rt::DynScope nestedScope;
        rt::ErrCode r = rt::ExpEval(nested);
        std::printf("%s ends with %u after %.2f s (target < 1 s)\n", "FN#ACUM(FN#ACUM(1;J;1;100);1)",
                    static_cast<unsigned>(r), Wall() - t0);
    }
    rt::RuntimeEnd(nullptr, 0);
    return 0;
}
