/*
 * Checks a registry that finds services by type, and how nodes find their engine. Destructors
 * write to a shared list, which shows who owned a service and when it died: the registry for those
 * given as unique_ptr, the enclosing scope for one given by reference. The second test builds a
 * small tree through the harness and compares the engine seen from the root, a deep node, a
 * component and nodes outside the screen.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/ServiceRegistry.h"
#include "tests/support/Harness.h"

namespace {

// Filled by the destructors of Named and Other in the order they run. A test that compares it has
// to clear it first.
std::vector<std::string> g_gone;

struct Seam {
    // Virtual so that a Named deleted through a Seam pointer still runs its own destructor and
    // enters its name in g_gone.
    virtual ~Seam() = default;
    virtual std::string name() const = 0;
};

struct Named : Seam {
    explicit Named(std::string n) : n_(std::move(n)) {}
    ~Named() override { g_gone.push_back(n_); }
    std::string name() const override { return n_; }
    std::string n_;
};

struct Other {
    ~Other() { g_gone.push_back("other"); }
};

TEST(ServiceRegistryTest, AReplacedServiceStaysUsableAndOnlyTheOneInPlaceCanBeWithdrawn) {
    g_gone.clear();
    {
        engine::ServiceRegistry services;
        EXPECT_EQ(services.find<Seam>(), nullptr);
        try {
            services.get<Seam>();
            ADD_FAILURE() << "a missing service must throw";
        } catch (const std::logic_error& error) {
            EXPECT_NE(std::string(error.what()).find("Seam"), std::string::npos) << error.what();
        }

        Seam& owned = services.provide<Seam>(std::make_unique<Named>("owned"));
        EXPECT_EQ(services.get<Seam>().name(), "owned");

        // Passed by reference, so the registry must not delete it. It is declared after services
        // and therefore dies first, which is why it is withdrawn before the scope ends.
        Named borrowed("borrowed");
        services.provide<Seam>(borrowed);
        EXPECT_EQ(&services.get<Seam>(), &borrowed);
        EXPECT_EQ(owned.name(), "owned") << "whoever kept the replaced one may still use it";
        EXPECT_TRUE(g_gone.empty());

        // Withdrawal goes by the object's identity, not just by its type: owned was replaced, so
        // borrowed stays.
        services.withdraw<Seam>(owned);
        EXPECT_EQ(&services.get<Seam>(), &borrowed) << "a service no longer in place withdraws nothing";
        services.withdraw<Seam>(borrowed);
        // Withdrawing the current service doesn't bring the replaced one back.
        EXPECT_EQ(services.find<Seam>(), nullptr);

        services.provide(std::make_unique<Other>());
        EXPECT_NE(services.find<Other>(), nullptr);
    }
    // The borrowed one went with its scope; the owned ones with the registry, the latest first.
    EXPECT_EQ(g_gone, (std::vector<std::string>{"borrowed", "other", "owned"}));
}

class Reader : public engine::Component {
public:
    // Stays null until Awake runs, so a match below proves the engine can already be reached at
    // that point.
    engine::Engine* seenInAwake = nullptr;
    void Awake() override { seenInAwake = &engine(); }
};

TEST(EngineOfNodeTest, EveryNodeOfATreeAndItsComponentsReachTheEngineThatMadeTheRoot) {
    Harness h;
    Reader* reader = nullptr;
    h.registerScreen("S", [&reader](engine::Node& root) {
        engine::Node& deep = root.addChild("A").addChild("B");
        reader = &deep.addComponent<Reader>();
    });
    h.open("S");
    engine::Engine& engine = h.engine();
    EXPECT_EQ(&h.node("S").engine(), &engine);
    EXPECT_EQ(&h.node("S/A/B").engine(), &engine);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->seenInAwake, &engine);

    // A node moved out of its screen to a root of its own stays with its engine.
    engine::Node& kept = h.node("S/A");
    engine.dontDestroyOnLoad(kept);
    // A is now a root itself, so its path no longer begins with S.
    EXPECT_EQ(&h.node("A/B").engine(), &engine);
    EXPECT_EQ(&engine.createRoot("Loose").addChild("Child").engine(), &engine);
}

}  // namespace
