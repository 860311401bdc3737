// Keyed archives: round trips of object graphs, and archives that must not decode.
#include "platform/keyed_coder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace platform;

namespace {

// A node of a small tree with a value of every kind the coder writes.
struct Node : KeyedCoding {
    bool flag = false;
    std::int32_t index = -1;
    std::int64_t big = 0;
    double size = 0;
    std::optional<std::string> name;
    std::shared_ptr<Node> partner;
    std::vector<std::shared_ptr<Node>> children;

    std::string className() const override { return "TestNode"; }
    void encodeWithCoder(KeyedArchiver& c) const override {
        c.encodeBool(flag, "flag");
        c.encodeInt32(index, "index");
        c.encodeInt64(big, "big");
        c.encodeDouble(size, "size");
        c.encodeString(name, "name");
        c.encodeObject(partner.get(), "partner");
        c.encodeArray(children, "children");
    }
    static KeyedCodingPtr decode(KeyedUnarchiver& c) {
        auto n = std::make_shared<Node>();
        n->flag = c.decodeBool("flag");
        n->index = c.decodeInt32("index");
        n->big = c.decodeInt64("big");
        n->size = c.decodeDouble("size");
        n->name = c.decodeString("name");
        n->partner = c.decodeObjectOfClass<Node>("partner");
        n->children = c.decodeArrayOfClass<Node>("children");
        return n;
    }
};

// Registered, but not a Node.
struct Other : KeyedCoding {
    std::string className() const override { return "TestOther"; }
    void encodeWithCoder(KeyedArchiver&) const override {}
};

class KeyedCoderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        registerKeyedClass("TestNode", Node::decode);
        registerKeyedClass("TestOther", [](KeyedUnarchiver&) { return std::make_shared<Other>(); });
    }
};

TEST_F(KeyedCoderTest, GraphRoundTrips) {
    Node root;
    root.flag = true;
    root.index = -7;
    root.big = std::int64_t{1} << 40;
    root.size = 12.25;
    root.name = "Wörter";
    root.partner = std::make_shared<Node>();
    root.partner->name = "partner";
    for (int i = 0; i < 3; ++i) {
        auto child = std::make_shared<Node>();
        child->index = i;
        child->size = std::numeric_limits<double>::infinity();
        root.children.push_back(child);
    }
    std::string archive = KeyedArchiver::archivedDataWithRootObject(root);
    std::string reason;
    auto back = KeyedUnarchiver::unarchiveObjectOfClass<Node>(archive, &reason);
    ASSERT_TRUE(back) << reason;
    EXPECT_TRUE(back->flag);
    EXPECT_EQ(back->index, -7);
    EXPECT_EQ(back->big, std::int64_t{1} << 40);
    EXPECT_EQ(back->size, 12.25);
    EXPECT_EQ(back->name, "Wörter");
    ASSERT_TRUE(back->partner);
    EXPECT_EQ(back->partner->name, "partner");
    EXPECT_FALSE(back->partner->partner);
    ASSERT_EQ(back->children.size(), 3u);
    EXPECT_EQ(back->children[2]->index, 2);
    EXPECT_TRUE(std::isinf(back->children[0]->size));
    EXPECT_FALSE(back->children[0]->name);  // a missing string stays missing
}

TEST_F(KeyedCoderTest, ArchivesThatDoNotDecode) {
    struct Case {
        const char* archive;
        const char* why;
    };
    for (const Case& c : std::vector<Case>{
             {"", "not JSON"},
             {"{\"$class\": \"TestNode\"", "cut short"},
             {"null", "no object"},
             {"[1, 2]", "not an object"},
             {"{\"index\": 1}", "no class"},
             {"{\"$class\": \"Unregistered\"}", "class not registered"},
             {"{\"$class\": \"TestNode\", \"index\": \"1\"}", "string for an integer"},
             {"{\"$class\": \"TestNode\", \"index\": 2147483648}", "integer beyond 32 bits"},
             {"{\"$class\": \"TestNode\", \"index\": 1.5}", "fraction for an integer"},
             {"{\"$class\": \"TestNode\", \"flag\": 1}", "number for a boolean"},
             {"{\"$class\": \"TestNode\", \"size\": \"big\"}", "text for a number"},
             {"{\"$class\": \"TestNode\", \"name\": 3}", "number for a string"},
             {"{\"$class\": \"TestNode\", \"children\": {}}", "object for an array"},
             {"{\"$class\": \"TestNode\", \"children\": [null]}", "null element"},
             {"{\"$class\": \"TestNode\", \"children\": [{\"$class\": \"TestOther\"}]}",
              "element of another class"},
             {"{\"$class\": \"TestNode\", \"partner\": {\"$class\": \"Nope\"}}", "unregistered partner"},
         }) {
        std::string reason;
        EXPECT_EQ(KeyedUnarchiver::unarchiveObjectWithData(c.archive, &reason), nullptr) << c.why;
        EXPECT_FALSE(reason.empty()) << c.why;
    }
    // Another class than the caller asks for gives null too.
    EXPECT_EQ(KeyedUnarchiver::unarchiveObjectOfClass<Node>("{\"$class\": \"TestOther\"}"), nullptr);
    EXPECT_TRUE(KeyedUnarchiver::unarchiveObjectOfClass<Other>("{\"$class\": \"TestOther\"}"));
}

TEST_F(KeyedCoderTest, DeepNestingIsRefused) {
    std::string archive;
    for (int i = 0; i < 200; ++i)
        archive += "{\"$class\": \"TestNode\", \"partner\": ";
    archive += "null";
    for (int i = 0; i < 200; ++i)
        archive += "}";
    std::string reason;
    EXPECT_EQ(KeyedUnarchiver::unarchiveObjectWithData(archive, &reason), nullptr);
    EXPECT_NE(reason.find("deep"), std::string::npos);
}

}  // namespace
