// The tree's include graph: layers point one way and no two files lean on each other.
//
// A header and its source count as one unit (Block.h + Block.cpp): Block.cpp including
// GameSequence.h while GameSequence.cpp includes Block.h ties the two into one knot, even though
// no header includes the other. The only knots allowed are between the classes of one engine
// module (engine/core, engine/physics2d, ...), which together are one API family, as a body and
// its world are. Third-party physics and navigation headers stay behind their modules' internal folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const kFolders[] = {"engine", "platform", "core", "gameplay", "services", "presentation",
                                "lib",    "content",  "app",  "tools"};

struct Tree {
    // file (relative to the source root) -> the project files it includes
    std::map<std::string, std::set<std::string>> includes;
    // file -> its system includes (<...>)
    std::map<std::string, std::vector<std::string>> systemIncludes;
};

std::string Unit(const std::string& file) { return fs::path(file).replace_extension().generic_string(); }

// "engine/physics2d" for engine files, nothing for the rest: the folder whose units may know
// each other.
std::string EngineModule(const std::string& file) {
    const fs::path p(file);
    auto it = p.begin();
    if (it == p.end() || *it != "engine") return {};
    ++it;
    return it == p.end() ? std::string() : "engine/" + it->generic_string();
}

struct Include {
    bool quoted;       // "..." rather than <...>
    std::string path;
};

// The include a line names, if it is one: `#include "a/b.h"` or `# include <b>`, with blanks
// allowed around the hash. Read by hand: GCC 12's <regex> trips its own uninitialised-use warning
// in the sanitizer build.
std::optional<Include> IncludeOn(const std::string& line) {
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#') return std::nullopt;
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) return std::nullopt;
    i = line.find_first_not_of(" \t", i + 7);
    if (i == std::string::npos || (line[i] != '"' && line[i] != '<')) return std::nullopt;
    const char close = line[i] == '"' ? '"' : '>';
    const size_t end = line.find(close, i + 1);
    if (end == std::string::npos || end == i + 1) return std::nullopt;
    return Include{close == '"', line.substr(i + 1, end - i - 1)};
}

Tree ReadTree(const fs::path& root) {
    Tree tree;
    std::set<std::string> files;
    for (const char* folder : kFolders) {
        if (!fs::exists(root / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp"))
                files.insert(fs::relative(entry.path(), root).generic_string());
        }
    }
    for (const std::string& file : files) {
        std::ifstream in(root / file);
        std::string line;
        auto& out = tree.includes[file];
        while (std::getline(in, line)) {
            const std::optional<Include> inc = IncludeOn(line);
            if (!inc) continue;
            if (inc->quoted) {
                const std::string beside = (fs::path(file).parent_path() / inc->path).lexically_normal().generic_string();
                if (files.count(beside)) out.insert(beside);
                else if (files.count(inc->path)) out.insert(inc->path);
            } else {
                tree.systemIncludes[file].push_back(inc->path);
            }
        }
    }
    return tree;
}

using Graph = std::map<std::string, std::set<std::string>>;

// Every cycle's members, as strongly connected components of more than one node.
std::vector<std::vector<std::string>> Knots(const Graph& g) {
    std::map<std::string, int> index, low;
    std::set<std::string> onStack;
    std::vector<std::string> stack;
    std::vector<std::vector<std::string>> knots;
    int next = 0;
    std::function<void(const std::string&)> visit = [&](const std::string& v) {
        index[v] = low[v] = next++;
        stack.push_back(v);
        onStack.insert(v);
        if (auto it = g.find(v); it != g.end())
            for (const std::string& w : it->second) {
                if (!index.count(w)) {
                    visit(w);
                    low[v] = std::min(low[v], low[w]);
                } else if (onStack.count(w)) {
                    low[v] = std::min(low[v], index[w]);
                }
            }
        if (low[v] == index[v]) {
            std::vector<std::string> knot;
            std::string w;
            do {
                w = stack.back();
                stack.pop_back();
                onStack.erase(w);
                knot.push_back(w);
            } while (w != v);
            if (knot.size() > 1) {
                std::sort(knot.begin(), knot.end());
                knots.push_back(knot);
            }
        }
    };
    for (const auto& [v, _] : g)
        if (!index.count(v)) visit(v);
    return knots;
}

std::string Describe(const std::vector<std::vector<std::string>>& knots) {
    std::ostringstream s;
    for (const auto& knot : knots) {
        s << "\n  ";
        for (const std::string& n : knot) s << n << ' ';
    }
    return s.str();
}

const Tree& SourceTree() {
    static const Tree tree = ReadTree(TETHER_SOURCE_DIR);
    return tree;
}

TEST(IncludeGraph, NoHeaderIncludesItselfThroughOthers) {
    Graph g;
    for (const auto& [file, targets] : SourceTree().includes) g[file] = targets;
    const auto knots = Knots(g);
    EXPECT_TRUE(knots.empty()) << "files in an include circle:" << Describe(knots);
}

TEST(IncludeGraph, NoTwoUnitsLeanOnEachOther) {
    Graph g;
    for (const auto& [file, targets] : SourceTree().includes)
        for (const std::string& target : targets) {
            if (Unit(target) == Unit(file)) continue;
            const std::string module = EngineModule(file);
            if (!module.empty() && module == EngineModule(target)) continue;
            g[Unit(file)].insert(Unit(target));
        }
    const auto knots = Knots(g);
    EXPECT_TRUE(knots.empty()) << "header/source pairs that include each other, directly or round a circle:"
                               << Describe(knots);
}

// Each library's headers are included only by the sources of the engine module built on it, and
// by that module's headers only in internal/.
TEST(IncludeGraph, LibrariesStayInsideTheirEngineModules) {
    struct Library {
        std::vector<std::string> prefixes;
        std::vector<std::string> modules;
    };
    const std::vector<Library> libraries = {
        {{"box2d/"}, {"engine/physics2d/"}},
        {{"btBulletDynamicsCommon", "BulletCollision/", "BulletDynamics/", "LinearMath/"}, {"engine/physics3d/"}},
        {{"recastnavigation/", "Recast", "Detour"}, {"engine/nav/"}},
    };
    std::vector<std::string> leaks;
    for (const auto& [file, includes] : SourceTree().systemIncludes) {
        const bool header = fs::path(file).extension() == ".h";
        for (const std::string& inc : includes)
            for (const Library& lib : libraries) {
                const bool of = std::any_of(lib.prefixes.begin(), lib.prefixes.end(),
                                            [&](const std::string& p) { return inc.rfind(p, 0) == 0; });
                if (!of) continue;
                // clang 14 cannot capture a structured binding in a lambda: a plain reference it can.
                const std::string& path = file;
                const bool inside = std::any_of(lib.modules.begin(), lib.modules.end(),
                                                [&](const std::string& m) { return path.rfind(m, 0) == 0; });
                if (!inside || (header && file.find("/internal/") == std::string::npos))
                    leaks.push_back(file + " includes <" + inc + ">");
            }
    }
    std::string all;
    for (const std::string& l : leaks) all += "\n  " + l;
    EXPECT_TRUE(leaks.empty()) << "library headers outside their modules' internals:" << all;
}

// app -> content -> the game -> engine, platform -> engine/io; the engine and the platform know
// neither the game nor each other, and share only the bounded file reads below both.
TEST(IncludeGraph, LayersPointOneWay) {
    const std::map<std::string, int> layer = {{"engine/io", -1}, {"engine", 0},   {"platform", 0},
                                              {"core", 1},       {"gameplay", 1}, {"services", 1},
                                              {"presentation", 1}, {"lib", 1},    {"content", 2},
                                              {"tools", 3},      {"app", 3}};
    auto layerOf = [](const std::string& file) {
        const std::string top = fs::path(file).begin()->generic_string();
        return file.rfind("engine/io/", 0) == 0 ? std::string("engine/io") : top;
    };
    std::vector<std::string> wrong;
    for (const auto& [file, targets] : SourceTree().includes) {
        const std::string from = layerOf(file);
        for (const std::string& target : targets) {
            const std::string to = layerOf(target);
            if (from == to) continue;
            if (layer.at(to) >= layer.at(from) && !(layer.at(from) == 1 && layer.at(to) == 1))
                wrong.push_back(file + " -> " + target);
        }
    }
    std::string all;
    for (const std::string& w : wrong) all += "\n  " + w;
    EXPECT_TRUE(wrong.empty()) << "includes against the layers:" << all;
}

// The check itself: a hand-made knot is found, and a one-way chain is not.
// The checks above pass on a tree read as empty: make sure the reader sees both kinds of include.
TEST(IncludeGraph, ReadsBothKindsOfInclude) {
    const Tree& tree = SourceTree();
    EXPECT_TRUE(tree.includes.at("gameplay/Block.cpp").count("gameplay/Block.h"));
    const auto& system = tree.systemIncludes.at("engine/physics2d/internal/Physics2DWorld.h");
    EXPECT_NE(std::find(system.begin(), system.end(), "box2d/box2d.h"), system.end());
    const auto& nav = tree.systemIncludes.at("engine/nav/internal/NavWorld.cpp");
    EXPECT_NE(std::find(nav.begin(), nav.end(), "recastnavigation/DetourTileCache.h"), nav.end());
    EXPECT_EQ(IncludeOn("  #  include \"a/b.h\" // why")->path, "a/b.h");
    EXPECT_FALSE(IncludeOn("// #include \"a.h\"").has_value());
}

TEST(IncludeGraph, FindsAKnotAndOnlyAKnot) {
    EXPECT_EQ(Knots({{"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}, {"d", {"a"}}}),
              (std::vector<std::vector<std::string>>{{"a", "b", "c"}}));
    EXPECT_TRUE(Knots({{"a", {"b"}}, {"b", {"c"}}, {"d", {"a", "c"}}}).empty());
}

}  // namespace
