// The window table on its own: handles, the window tree, stacking order, the
// modal stack, focus and the active window.
#include "platform/pm/window_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using pm::HandleType;
using pm::Window;
using pm::WindowTable;
using V = std::vector<HWND>;

class Table : public ::testing::Test {
protected:
    HWND Add(HWND parent) {
        auto w = std::make_unique<Window>();
        w->parent = parent;
        return table.Insert(std::move(w));
    }
    V ChildrenOf(HWND h) const { return table.Find(h) ? table.Find(h)->children : V{99}; }

    WindowTable table;
};

TEST_F(Table, AFreedSlotTakenAgainDoesNotAnswerToTheOldHandle) {
    HWND first = Add(HWND_DESKTOP);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(table.Find(first)->hwnd, first);
    table.Free(first);
    EXPECT_EQ(table.Find(first), nullptr);
    HWND second = Add(HWND_DESKTOP);
    ASSERT_NE(second, 0u);
    EXPECT_EQ(second & 0xFFFF, first & 0xFFFF) << "the freed slot is used again";
    EXPECT_NE(second, first);
    EXPECT_EQ(table.Find(first), nullptr);
    ASSERT_NE(table.Find(second), nullptr);

    // A handle finds only an object of its own type.
    int bitmap = 0;
    ULONG hbm = table.AddHandle(HandleType::Bitmap, &bitmap);
    EXPECT_EQ(table.FindHandle(hbm, HandleType::Bitmap), &bitmap);
    EXPECT_EQ(table.FindHandle(hbm, HandleType::Pointer), nullptr);
    EXPECT_EQ(table.Find(hbm), nullptr);
    EXPECT_EQ(table.FindHandle(second, HandleType::Bitmap), nullptr);
    // Removing a stale handle leaves the slot's new owner alone.
    table.RemoveHandle(first);
    EXPECT_NE(table.Find(second), nullptr);
    // The reserved values below the first slot name nothing.
    for (HWND reserved : {HWND(0), HWND_DESKTOP, HWND_OBJECT}) EXPECT_EQ(table.Find(reserved), nullptr);
}

TEST_F(Table, EachWindowIsInItsParentsListUntilUnlinked) {
    HWND top = Add(HWND_DESKTOP);
    HWND a = Add(top);
    HWND b = Add(top);
    HWND parked = Add(HWND_OBJECT);
    EXPECT_EQ(table.TopLevels(), V{top});
    EXPECT_EQ(ChildrenOf(top), (V{a, b}));
    EXPECT_NE(table.Find(parked), nullptr);

    // Reparenting moves a window from one list to the other, the object
    // window keeps no list.
    table.Reparent(parked, a);
    EXPECT_EQ(ChildrenOf(a), V{parked});
    table.Reparent(a, HWND_OBJECT);
    EXPECT_EQ(ChildrenOf(top), V{b});
    EXPECT_EQ(table.Find(a)->parent, HWND_OBJECT);
    table.Reparent(a, b);
    EXPECT_EQ(ChildrenOf(b), V{a});
    // Top-levels stay where they are.
    table.Reparent(top, b);
    EXPECT_EQ(table.Find(top)->parent, HWND_DESKTOP);
    EXPECT_EQ(table.TopLevels(), V{top});

    // Unlinking clears the focus and the active window it names; the handle
    // stays valid until the window is freed.
    table.SetFocus(b);
    table.SetActive(top);
    table.Unlink(b);
    EXPECT_EQ(ChildrenOf(top), V{});
    EXPECT_EQ(table.Focus(), 0u);
    EXPECT_EQ(table.Active(), top);
    EXPECT_NE(table.Find(b), nullptr);
    table.Unlink(top);
    EXPECT_EQ(table.TopLevels(), V{});
    EXPECT_EQ(table.Active(), 0u);
    table.Free(b);
    EXPECT_EQ(table.Find(b), nullptr);
}

TEST_F(Table, TopLevelsAreInStackingOrderAndRaiseMovesOneToTheTop) {
    HWND a = Add(HWND_DESKTOP);
    HWND b = Add(HWND_DESKTOP);
    HWND c = Add(HWND_DESKTOP);
    HWND child = Add(a);
    EXPECT_EQ(table.TopLevels(), (V{a, b, c}));
    table.Raise(a);
    EXPECT_EQ(table.TopLevels(), (V{b, c, a}));
    table.Raise(a);  // already on top
    EXPECT_EQ(table.TopLevels(), (V{b, c, a}));
    table.Raise(child);  // not a top-level: nothing moves
    table.Raise(0);
    EXPECT_EQ(table.TopLevels(), (V{b, c, a}));
    table.Free(c);
    EXPECT_EQ(table.TopLevels(), (V{b, a}));
}

TEST_F(Table, TheModalStackLosesAWindowThatIsFreed) {
    HWND owner = Add(HWND_DESKTOP);
    HWND first = Add(HWND_DESKTOP);
    HWND second = Add(HWND_DESKTOP);
    table.PushModal(first);
    table.PushModal(second);
    EXPECT_EQ(table.ModalStack(), (V{first, second}));
    table.Free(first);
    EXPECT_EQ(table.ModalStack(), V{second});
    table.RemoveModal(second);
    table.RemoveModal(owner);  // not on it
    EXPECT_EQ(table.ModalStack(), V{});
}

}  // namespace
