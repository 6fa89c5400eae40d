// The table of objects handed out on the bus: who may release a lasting object, orphans and
// their idle period, the bound on lasting objects.
#include <gtest/gtest.h>

#include "com/ExportTable.h"

namespace {

// An object that counts the living ones.
class Thing final : public IUnknown {
public:
    explicit Thing(int& living) : living_(living) { ++living_; }
    STDMETHODIMP QueryInterface(REFIID riid, void** object) override
    {
        *object = riid == IID_IUnknown ? this : nullptr;
        if (!*object)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    STDMETHODIMP_(ULONG) Release() override
    {
        ULONG n = --refs_;
        if (n == 0) {
            --living_;
            delete this;
        }
        return n;
    }

private:
    int& living_;
    ULONG refs_ = 1;
};

constexpr qint64 kIdle = 1000;

class Lasting : public ::testing::Test {
protected:
    // A new object held only by the table, as a lasting object of creator.
    QString Make(const QString& creator, qint64 now = 0)
    {
        ComPtr<IUnknown> made = ComPtr<IUnknown>::Attach(new Thing(living_));
        return table_.AddLasting(made, {}, creator, now);
    }
    ExportTable::Release Give(const QString& path, const QString& holder)
    {
        QString owner;
        ComPtr<IUnknown> released;
        ExportTable::Release r = table_.Give(path, holder, 1, owner, released);
        owner_ = owner;
        return r;
    }

    int living_ = 0;
    ExportTable table_{kIdle, 3};
    QString owner_;
};

TEST_F(Lasting, OnlyItsCreatorReleasesItWhileOnTheBus)
{
    const QString path = Make(":1.10");
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(Give(path, ":1.11"), ExportTable::Release::NotOwner);
    EXPECT_EQ(owner_, ":1.10");
    EXPECT_EQ(living_, 1);
    EXPECT_EQ(Give(path, ":1.10"), ExportTable::Release::Done);
    EXPECT_EQ(living_, 0);
    EXPECT_EQ(Give(path, ":1.10"), ExportTable::Release::NotHeld);

    // Another connection leaving changes nothing; the creator leaving orphans it for anyone.
    const QString second = Make(":1.10");
    table_.PeerLeft(":1.11", 0);
    EXPECT_EQ(Give(second, ":1.12"), ExportTable::Release::NotOwner);
    ExportTable::Left left = table_.PeerLeft(":1.10", 0);
    EXPECT_TRUE(left.released.empty()) << "an orphan stays for its idle period";
    EXPECT_EQ(living_, 1);
    EXPECT_EQ(Give(second, ":1.12"), ExportTable::Release::Done);
    EXPECT_EQ(living_, 0);
}

TEST_F(Lasting, AnOrphanUnusedForTheIdlePeriodIsReleased)
{
    const QString kept = Make(":1.20"), used = Make(":1.21"), idle = Make(":1.21");
    table_.PeerLeft(":1.21", 100); // orphans used and idle at 100
    EXPECT_TRUE(table_.HasOrphans());
    table_.Touch(used, 900);

    EXPECT_TRUE(table_.ReleaseIdle(100 + kIdle - 1).empty());
    EXPECT_EQ(table_.ReleaseIdle(100 + kIdle).size(), 1u);
    EXPECT_EQ(living_, 2);
    ExportedView view;
    EXPECT_FALSE(table_.Find(idle, view));
    EXPECT_TRUE(table_.Find(used, view));

    // The creator's own object does not age; the used orphan goes a period after its last use.
    EXPECT_EQ(table_.ReleaseIdle(900 + kIdle).size(), 1u);
    EXPECT_TRUE(table_.ReleaseIdle(900 + 100 * kIdle).empty());
    EXPECT_TRUE(table_.Find(kept, view));
    EXPECT_FALSE(table_.HasOrphans());
    EXPECT_EQ(living_, 1);
}

TEST_F(Lasting, AnOrphanAPeerStillHoldsStaysForThatPeer)
{
    ComPtr<IUnknown> made = ComPtr<IUnknown>::Attach(new Thing(living_));
    const QString path = table_.AddLasting(made, {}, ":1.30", 0);
    EXPECT_EQ(table_.Hold(made.Get(), ":1.31"), path); // handed to another peer as well
    made = nullptr;
    table_.PeerLeft(":1.30", 0);
    EXPECT_TRUE(table_.ReleaseIdle(kIdle).empty());
    EXPECT_EQ(living_, 1);
    EXPECT_EQ(table_.PeerLeft(":1.31", kIdle).released.size(), 1u);
}

TEST_F(Lasting, NoMoreThanTheBoundExistAtOnce)
{
    std::vector<QString> made;
    for (int i = 0; i < 3; ++i)
        made.push_back(Make(":1.40"));
    EXPECT_FALSE(table_.LastingRoom());
    EXPECT_TRUE(Make(":1.41").isEmpty());
    EXPECT_EQ(living_, 3) << "the refused object is not kept";
    // Objects handed to peers do not count.
    ComPtr<IUnknown> other = ComPtr<IUnknown>::Attach(new Thing(living_));
    EXPECT_FALSE(table_.Add(other, {}, ":1.41").isEmpty());

    EXPECT_EQ(Give(made[0], ":1.40"), ExportTable::Release::Done);
    EXPECT_TRUE(table_.LastingRoom());
    EXPECT_FALSE(Make(":1.41").isEmpty());
}

} // namespace
