// test_tree.cpp - the object tree: order of children, the hidden list,
// detaching, removal with gadget-data release, extents and moving, misuse
// and running out of memory.
#include "kit_fixture.h"
#include "otk_gadget.h"

#include <unistd.h>

#include "test_alloc.h"

#include <pthread.h>

#include <algorithm>
#include <climits>

#include <vector>

namespace {

// The report of one misuse line.
std::vector<Report> misuse(const std::string &line) { return {{OTK_ERROR_MISUSE, line}}; }

const OtkColor color_red{1, 0, 0};

std::vector<OtkObject *> list_of(OtkObject *first) {
    std::vector<OtkObject *> v;
    for (OtkObject *o = first; o; o = o->next) v.push_back(o);
    return v;
}

OtkObject *line(OtkObject *parent, float y = 0) {
    return Otk_Add_Line(parent, color_red, 1, 0, y, 100, y);
}

int releases = 0;
void count_release(void *data) {
    ++releases;
    ++*static_cast<int *>(data);
}

}  // namespace

using Tree = KitTest;

TEST_F(Tree, NewChildrenComeFirstAndHiddenOnesAreAppended) {
    OtkObject *p = OtkMakePanel(OtkOuterWindow, 1, color_red, 0, 0, 50, 50);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->object_class, OTK_CLASS_CONTAINER);
    EXPECT_EQ(p->kind, OTK_KIND_PANEL);
    OtkObject *a = line(p), *b = Otk_Add_BoundingBox(p, color_red, 2, 1, 2, 3, 4),
              *c = OtkMakeTextLabel(p, "c", color_red, 1, 1, 0, 0);
    EXPECT_EQ(list_of(p->children), (std::vector<OtkObject *>{c, b, a}));
    for (OtkObject *o : {a, b, c}) EXPECT_EQ(o->parent, p);

    Otk_object_detach(b);
    EXPECT_EQ(list_of(p->children), (std::vector<OtkObject *>{c, a}));
    EXPECT_EQ(b->parent, nullptr);
    Otk_object_attach_hidden(p, b);
    Otk_object_detach(a);
    Otk_object_attach_hidden(p, a);
    EXPECT_EQ(list_of(p->children), (std::vector<OtkObject *>{c}));
    EXPECT_EQ(list_of(p->hidden), (std::vector<OtkObject *>{b, a}));
    EXPECT_TRUE(a->is_hidden && b->is_hidden);
    EXPECT_EQ(a->parent, p);

    Otk_object_detach_hidden(b);
    EXPECT_EQ(list_of(p->hidden), (std::vector<OtkObject *>{a}));
    EXPECT_FALSE(b->is_hidden);
    EXPECT_EQ(b->parent, nullptr);
    Otk_RemoveObject(b);  // a detached object can be removed
    Otk_RemoveObject(a);  // so can a hidden one
    EXPECT_EQ(p->hidden, nullptr);
    EXPECT_EQ(list_of(p->children), (std::vector<OtkObject *>{c}));
}

TEST_F(Tree, KindsClassesAndTheCoordinatesOfLinesAsGiven) {
    OtkObject *l = Otk_Add_Line(OtkOuterWindow, color_red, 1, 1e-3f, -5.5f, 1024.f, 0.25f);
    EXPECT_EQ(l->kind, OTK_KIND_LINE);
    EXPECT_EQ(l->object_class, OTK_CLASS_LINE);
    EXPECT_EQ(l->x1, 1e-3f);
    EXPECT_EQ(l->y1, -5.5f);
    EXPECT_EQ(l->x2, 1024.f);
    EXPECT_EQ(l->y2, 0.25f);
    OtkObject *box = Otk_Add_BoundingBox(OtkOuterWindow, color_red, 2, 21, 5, 96, 84);
    EXPECT_EQ(box->kind, OTK_KIND_BOX);
    EXPECT_EQ(box->object_class, OTK_CLASS_BOX);
    OtkObject *button = OtkMakeButton(OtkOuterWindow, " Exit ", nullptr, nullptr, 45, 95, 10, 4);
    EXPECT_EQ(button->object_class, OTK_CLASS_BUTTON);
    EXPECT_STREQ(button->text, " Exit ");
    // A label keeps its own copy of the text.
    char text[] = "mutable";
    OtkObject *t = OtkMakeTextLabel(OtkOuterWindow, text, color_red, 1, 1, 0, 0);
    text[0] = 'X';
    EXPECT_STREQ(t->text, "mutable");
    EXPECT_EQ(OtkOuterWindow->object_class, OTK_CLASS_CONTAINER);
    EXPECT_EQ(OtkOuterWindow->kind, OTK_KIND_PANEL);
    EXPECT_EQ(OtkOuterWindow->right - OtkOuterWindow->left, 100.f);
    EXPECT_EQ(OtkOuterWindow->bottom - OtkOuterWindow->top, 100.f);
}

// A gadget retags its panel; the panel still takes children, because what
// an object does follows its class.
TEST_F(Tree, ARetaggedPanelStaysAContainer) {
    OtkObject *p = OtkMakePanel(OtkOuterWindow, 1, color_red, 2, 4, 96, 90);
    p->kind = 2300;
    EXPECT_NE(line(p), nullptr);
    EXPECT_NE(OtkMakeTextLabel(p, "x", color_red, 1, 1, 1, 100), nullptr);
}

TEST_F(Tree, RemovalReleasesTheWholeSubtreeAndEachGadgetRecordOnce) {
    releases = 0;
    int top = 0, inner = 0, hidden = 0;
    OtkObject *p = OtkMakePanel(OtkOuterWindow, 1, color_red, 0, 0, 50, 50);
    p->gadget_data = &top;
    p->gadget_release = count_release;
    OtkObject *q = OtkMakePanel(p, 1, color_red, 10, 10, 50, 50);
    q->gadget_data = &inner;
    q->gadget_release = count_release;
    for (int i = 0; i < 5; ++i) line(q, float(i));
    OtkMakeTextLabel(q, "deep", color_red, 1, 1, 0, 0);
    OtkObject *h = line(p);
    Otk_object_detach(h);
    Otk_object_attach_hidden(q, h);
    h->gadget_data = &hidden;
    h->gadget_release = count_release;
    OtkObject *sibling = line(OtkOuterWindow);

    EXPECT_EQ(otk_live_objects(), live_at_start + 10);
    Otk_RemoveObject(p);
    EXPECT_EQ(top, 1);
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(releases, 3);
    EXPECT_EQ(otk_live_objects(), live_at_start + 1);
    EXPECT_EQ(list_of(OtkOuterWindow->children), (std::vector<OtkObject *>{sibling}));
}

// Gadget data is released only when there is data and a release function,
// whether it is replaced or its object removed; data with no release
// function is left alone.
TEST_F(Tree, GadgetDataIsReleasedOnlyWithDataAndARelease) {
    releases = 0;
    int data = 0;
    OtkObject *p = OtkMakePanel(OtkOuterWindow, 1, color_red, 0, 0, 50, 50);
    Otk_Set_Gadget_Data(p, nullptr, count_release);
    Otk_Set_Gadget_Data(p, &data, nullptr);  // replaces no data: nothing released
    EXPECT_EQ(releases, 0);
    Otk_RemoveObject(p);  // data, but no release function
    EXPECT_EQ(releases, 0);
    OtkObject *q = OtkMakePanel(OtkOuterWindow, 1, color_red, 0, 0, 50, 50);
    Otk_Set_Gadget_Data(q, nullptr, count_release);
    Otk_RemoveObject(q);  // a release function, but no data
    EXPECT_EQ(releases, 0);
    EXPECT_EQ(data, 0);
}

// Removal walks the tree without recursion, so a tree far deeper than a
// small stack could recurse through is removed on one. The chains run
// through the children, through the hidden lists, or through both in turn
// (each level then has a visible and a hidden panel, and the chain goes on
// below one of them), with a line and a label at every level; every panel
// carries a record, released once.
TEST_F(Tree, DeepTreesAreRemovedOnASmallStack) {
    enum Through { CHILDREN, HIDDEN, BOTH };
    struct Case {
        const char *what;
        Through through;
        int depth;
    };
    const Case cases[] = {
        {"children", CHILDREN, 100000},
        {"hidden lists", HIDDEN, 8000},
        {"both in turn", BOTH, 8000},
    };
    int records = 0;
    const auto panel = [&records](OtkObject *parent, bool hidden) {
        OtkObject *p = OtkMakePanel(parent, 1, color_red, 0, 0, 50, 50);
        p->gadget_data = &records;
        p->gadget_release = count_release;
        if (hidden) {
            Otk_object_detach(p);
            Otk_object_attach_hidden(parent, p);
        }
        return p;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        releases = records = 0;
        OtkObject *before = line(OtkOuterWindow);
        OtkObject *root = panel(OtkOuterWindow, false);
        OtkObject *after = line(OtkOuterWindow);
        long panels = 1, objects = 1;
        OtkObject *p = root;
        for (int level = 0; level < c.depth; ++level) {
            line(p);
            OtkMakeTextLabel(p, "x", color_red, 1, 1, 0, 0);
            OtkObject *visible = c.through != HIDDEN ? panel(p, false) : nullptr;
            OtkObject *hidden = c.through != CHILDREN ? panel(p, true) : nullptr;
            const int made = (visible ? 1 : 0) + (hidden ? 1 : 0);
            panels += made;
            objects += 2 + made;
            p = c.through == HIDDEN || (c.through == BOTH && level % 2) ? hidden : visible;
        }
        ASSERT_EQ(otk_live_objects(), live_at_start + objects + 2);

        pthread_attr_t attr;
        ASSERT_EQ(pthread_attr_init(&attr), 0);
        // 64 KiB, or the smallest stack the system grants (128 KiB on arm64).
        const size_t stack = std::max<size_t>(64 * 1024, PTHREAD_STACK_MIN);
        ASSERT_EQ(pthread_attr_setstacksize(&attr, stack), 0);
        pthread_t thread;
        const auto remove = [](void *obj) -> void * {
            Otk_RemoveObject(static_cast<OtkObject *>(obj));
            return nullptr;
        };
        ASSERT_EQ(pthread_create(&thread, &attr, remove, root), 0);
        ASSERT_EQ(pthread_join(thread, nullptr), 0);
        pthread_attr_destroy(&attr);

        EXPECT_EQ(records, panels);
        EXPECT_EQ(releases, panels);
        EXPECT_EQ(otk_live_objects(), live_at_start + 2);
        EXPECT_EQ(list_of(OtkOuterWindow->children), (std::vector<OtkObject *>{after, before}));
        Otk_RemoveObject(before);
        Otk_RemoveObject(after);
    }
}

// One viewer frame's worth of objects, made and removed many times over.
TEST_F(Tree, ThousandsOfBuildAndRemoveCyclesLeaveNothingBehind) {
    releases = 0;
    int records = 0;
    for (int cycle = 0; cycle < 3000; ++cycle) {
        OtkObject *plot = OtkMakePanel(OtkOuterWindow, 1, color_red, 2, 4, 96, 90);
        plot->gadget_data = &records;
        plot->gadget_release = count_release;
        Otk_Add_BoundingBox(plot, color_red, 2, 21, 5, 96, 84);
        OtkMakeTextLabel(plot, "Time step", color_red, 1, 1, 1, 100);
        Otk_Rotate_Text(OtkMakeTextLabel(plot, "Value", color_red, 1, 1, 1, 100));
        for (int i = 0; i < 10; ++i) OtkMakeTextLabel(plot, "0.5", color_red, 1, 1, 19, float(i));
        OtkObject *holder = line(plot);
        Otk_object_detach(holder);
        Otk_object_attach_hidden(plot, holder);
        for (int i = 0; i < 40; ++i) line(plot, float(i));
        Otk_RemoveObject(plot);
    }
    EXPECT_EQ(records, 3000);
    EXPECT_EQ(otk_live_objects(), live_at_start);
}

TEST_F(Tree, ExtentsFollowParentsAndMoves) {
    OtkObject *p = OtkMakePanel(OtkOuterWindow, 1, color_red, 10, 20, 50, 40);
    OtkObject *q = OtkMakePanel(p, 1, color_red, 50, 50, 50, 50);
    OtkObject *l = Otk_Add_Line(q, color_red, 1, 100, 100, 0, 0);  // reversed points
    OtkObject *t = OtkMakeTextLabel(q, "x", color_red, 1, 1, 0, 100);
    OtkObject *h = Otk_Add_Line(q, color_red, 1, 50, 0, 50, 100);
    Otk_object_detach(h);
    Otk_object_attach_hidden(q, h);

    struct Case {
        const char *what;
        std::function<void()> move;
        float p[4], q[4], l[4], t_left_top[2], h_left;
    };
    const Case cases[] = {
        {"as made", [] {}, {10, 60, 20, 60}, {35, 60, 40, 60}, {35, 60, 40, 60}, {35, 60}, 47.5f},
        {"absolute",
         [&] { Otk_move_object(p, 1, 0, 0); },
         {0, 50, 0, 40},
         {25, 50, 20, 40},
         {25, 50, 20, 40},
         {25, 40},
         37.5f},
        {"relative",
         [&] { Otk_move_object(p, 0, 10, 10); },
         {10, 60, 10, 50},
         {35, 60, 30, 50},
         {35, 60, 30, 50},
         {35, 50},
         47.5f},
        {"a leaf",
         [&] { Otk_move_object(l, 1, 0, 0); },
         {10, 60, 10, 50},
         {35, 60, 30, 50},
         {10, 35, 10, 30},
         {35, 50},
         47.5f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.move();
        EXPECT_FLOAT_EQ(p->left, c.p[0]);
        EXPECT_FLOAT_EQ(p->right, c.p[1]);
        EXPECT_FLOAT_EQ(p->top, c.p[2]);
        EXPECT_FLOAT_EQ(p->bottom, c.p[3]);
        EXPECT_FLOAT_EQ(q->left, c.q[0]);
        EXPECT_FLOAT_EQ(q->right, c.q[1]);
        EXPECT_FLOAT_EQ(q->top, c.q[2]);
        EXPECT_FLOAT_EQ(q->bottom, c.q[3]);
        EXPECT_FLOAT_EQ(l->left, c.l[0]);
        EXPECT_FLOAT_EQ(l->right, c.l[1]);
        EXPECT_FLOAT_EQ(l->top, c.l[2]);
        EXPECT_FLOAT_EQ(l->bottom, c.l[3]);
        EXPECT_FLOAT_EQ(t->left, c.t_left_top[0]);
        EXPECT_FLOAT_EQ(t->top, c.t_left_top[1]);
        EXPECT_FLOAT_EQ(h->left, c.h_left);  // hidden children follow too
    }
    // A moved line keeps its length and direction.
    EXPECT_EQ(l->x1, 0.f);
    EXPECT_EQ(l->y1, 0.f);
    EXPECT_EQ(l->x2, -100.f);
    EXPECT_EQ(l->y2, -100.f);
}

// Misuse writes one line and changes nothing.
TEST_F(Tree, MisuseWritesOneLineAndChangesNothing) {
    OtkObject *p = OtkMakePanel(OtkOuterWindow, 1, color_red, 0, 0, 50, 50);
    OtkObject *l = line(p);
    OtkObject *button = OtkMakeButton(OtkOuterWindow, "b", nullptr, nullptr, 0, 0, 5, 5);
    OtkObject *t = OtkMakeTextLabel(p, "t", color_red, 1, 1, 0, 0);
    float w = -1, h = -1;
    struct Case {
        std::function<void()> call;
        const char *line;
    };
    const Case cases[] = {
        {[&] { EXPECT_EQ(OtkMakePanel(nullptr, 1, color_red, 0, 0, 1, 1), nullptr); },
         "Otk Error: OtkMakePanel parent is not a container panel."},
        {[&] { EXPECT_EQ(OtkMakeTextLabel(l, "x", color_red, 1, 1, 0, 0), nullptr); },
         "Otk Error: OtkMakeTextLabel parent is not a container panel."},
        {[&] { EXPECT_EQ(OtkMakeTextLabel(p, nullptr, color_red, 1, 1, 0, 0), nullptr); },
         "Otk Error: OtkMakeTextLabel called with no text."},
        {[&] { EXPECT_EQ(Otk_Add_Line(button, color_red, 1, 0, 0, 1, 1), nullptr); },
         "Otk Error: Otk_Add_Line parent is not a container panel."},
        {[&] { EXPECT_EQ(Otk_Add_BoundingBox(t, color_red, 1, 0, 0, 1, 1), nullptr); },
         "Otk Error: Otk_Add_BoundingBox parent is not a container panel."},
        {[&] { EXPECT_EQ(OtkMakeButton(l, "b", nullptr, nullptr, 0, 0, 1, 1), nullptr); },
         "Otk Error: OtkMakeButton parent is not a container panel."},
        {[&] {
             Otk_Get_Text_Size(l, &w, &h);
             EXPECT_EQ(w, 0.f);
             EXPECT_EQ(h, 0.f);
         },
         "Otk Error: Otk_Get_Text_Size object is not a text label."},
        {[&] { Otk_Modify_Text_Scale(button, 2); },
         "Otk Error: Otk_Modify_Text_Scale object is not a text label."},
        {[&] { Otk_Modify_Text_Aspect(p, 2); },
         "Otk Error: Otk_Modify_Text_Aspect object is not a text label."},
        {[&] { Otk_Modify_Text_Position(nullptr, 1, 1); },
         "Otk Error: Otk_Modify_Text_Position object is not a text label."},
        {[&] { Otk_Rotate_Text(l); }, "Otk Error: Otk_Rotate_Text object is not a text label."},
        {[&] { Otk_Set_Object_Border_Thickness(nullptr, 1); },
         "Otk Error: Otk_Set_Object_Border_Thickness called with no object."},
        {[&] { Otk_move_object(nullptr, 1, 0, 0); },
         "Otk Error: Otk_move_object called with no object."},
        {[&] { Otk_move_object(OtkOuterWindow, 1, 5, 5); },
         "Otk Error: Otk_move_object cannot move the outer window."},
        {[&] { Otk_object_detach(nullptr); },
         "Otk Error: Otk_object_detach object is not a visible child of a panel."},
        {[&] { Otk_object_detach(OtkOuterWindow); },
         "Otk Error: Otk_object_detach object is not a visible child of a panel."},
        {[&] { Otk_object_attach_hidden(p, l); },
         "Otk Error: Otk_object_attach_hidden object is not detached."},
        {[&] { Otk_object_attach_hidden(l, p); },
         "Otk Error: Otk_object_attach_hidden parent is not a container panel."},
        {[&] { Otk_object_detach_hidden(l); },
         "Otk Error: Otk_object_detach_hidden object is not a hidden child of a panel."},
        {[&] { Otk_RemoveObject(nullptr); }, "Otk Error: Otk_RemoveObject called with no object."},
        {[&] { Otk_RemoveObject(OtkOuterWindow); },
         "Otk Error: Otk_RemoveObject cannot remove the outer window."},
        {[&] { OtkInitHeadless(640, 480); }, "Otk Error: the window is already open."},
    };
    const long live = otk_live_objects();
    for (const Case &c : cases) {
        EXPECT_EQ(reports_of(c.call), misuse(c.line));
        EXPECT_EQ(otk_live_objects(), live);
    }
    EXPECT_EQ(list_of(p->children), (std::vector<OtkObject *>{t, l}));
    EXPECT_EQ(p->hidden, nullptr);
    EXPECT_EQ(t->scale, 1.f);
    EXPECT_FALSE(t->rotated);
}

// By default (also after a handler was taken away again) a misuse line
// goes to standard output, whole and at once: a process that ends without
// flushing its streams has written it.
TEST_F(Tree, TheDefaultReportWritesMisuseOnStandardOutputAtOnce) {
    reports_of([] { Otk_RemoveObject(nullptr); });  // then the default again
    const ChildEnd end = in_child([] {
        Otk_RemoveObject(nullptr);
        _exit(0);
    });
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(end.out, "Otk Error: Otk_RemoveObject called with no object.\n");
    EXPECT_EQ(end.err, "");
}

// Attaching an object below itself would turn the tree into a loop.
TEST_F(Tree, AnObjectCannotBeAttachedBelowItself) {
    OtkObject *p = OtkMakePanel(OtkOuterWindow, 1, color_red, 0, 0, 50, 50);
    OtkObject *q = OtkMakePanel(p, 1, color_red, 0, 0, 50, 50);
    Otk_object_detach(p);
    for (OtkObject *target : {p, q})
        EXPECT_EQ(
            reports_of([&] { Otk_object_attach_hidden(target, p); }),
            misuse("Otk Error: Otk_object_attach_hidden cannot attach an object below itself."));
    EXPECT_EQ(p->parent, nullptr);
    Otk_RemoveObject(p);
}

// Every allocation of every making operation may fail: the operation says
// so, returns nothing and leaves no half-made object, and no memory,
// behind. All of them go through the kit's allocator hook.
TEST_F(Tree, RunningOutOfMemoryLeavesNothingHalfMade) {
    struct Case {
        const char *name;
        bool text;  // measures a text, whose glyphs the cache takes memory for
        std::function<OtkObject *()> make;
    };
    const Case cases[] = {
        {"OtkMakePanel", false,
         [] { return OtkMakePanel(OtkOuterWindow, 1, color_red, 0, 0, 1, 1); }},
        {"OtkMakeButton", true,
         [] { return OtkMakeButton(OtkOuterWindow, "b", nullptr, nullptr, 0, 0, 1, 1); }},
        {"Otk_Add_Line", false,
         [] { return Otk_Add_Line(OtkOuterWindow, color_red, 1, 0, 0, 1, 1); }},
        {"Otk_Add_BoundingBox", false,
         [] { return Otk_Add_BoundingBox(OtkOuterWindow, color_red, 1, 0, 0, 1, 1); }},
        {"OtkMakeTextLabel", true,
         [] { return OtkMakeTextLabel(OtkOuterWindow, "t\u00e6", color_red, 1, 1, 0, 0); }},
    };
    auto text_size = [](OtkObject *o) {
        float w = 0, h = 0;
        if (o->object_class == OTK_CLASS_TEXT) Otk_Get_Text_Size(o, &w, &h);
        return std::pair{w, h};
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every run starts with an empty glyph cache, so that the glyphs
        // are new memory each time.
        kit_leaks();
        OtkObject *whole = c.make();
        ASSERT_NE(whole, nullptr);
        const auto whole_size = text_size(whole);
        Otk_RemoveObject(whole);
        long made_without_a_glyph = 0;
        const long failures = test_alloc_sweep([&](long n) {
            SCOPED_TRACE("request " + std::to_string(n) + " refused");
            kit_leaks();
            kit_uses_test_alloc();
            OtkObject *made = nullptr;
            const std::vector<Report> said = reports_of([&] { made = c.make(); });
            if (made != nullptr) {
                // Nothing but a glyph's place in the cache was refused: the
                // object is whole, its text measured from the font.
                EXPECT_EQ(said, std::vector<Report>{});
                EXPECT_EQ(text_size(made), whole_size);
                if (test_alloc_refused() > 0) ++made_without_a_glyph;
                Otk_RemoveObject(made);
            } else {
                EXPECT_EQ(said, misuse("Otk Error: " + std::string(c.name) + " is out of memory."));
            }
            EXPECT_EQ(OtkOuterWindow->children, nullptr);
            EXPECT_EQ(otk_live_objects(), live_at_start);
            EXPECT_EQ(kit_leaks(), "");
        });
        EXPECT_GT(failures, 0);
        EXPECT_EQ(made_without_a_glyph > 0, c.text) << "the glyph cache takes the kit's memory";
    }
}

// A removed object's memory is kept for the next one, but only until the
// allocator changes: the pool goes back to the hook that made it.
TEST_F(Tree, TheObjectPoolIsEmptiedWhenTheAllocatorChanges) {
    kit_uses_test_alloc();
    test_alloc_fail_after(-1);
    Otk_RemoveObject(OtkMakePanel(OtkOuterWindow, 1, color_red, 0, 0, 1, 1));
    EXPECT_EQ(test_alloc_requests(), 1);
    Otk_RemoveObject(OtkMakePanel(OtkOuterWindow, 1, color_red, 0, 0, 1, 1));
    EXPECT_EQ(test_alloc_requests(), 1) << "the second panel reuses the first one's memory";
    kit_uses_test_alloc();
    EXPECT_EQ(test_alloc_leaks(), "") << "the pool went back to the hook";
    test_alloc_fail_after(0);
    EXPECT_EQ(reports_of([] {
                  EXPECT_EQ(OtkMakePanel(OtkOuterWindow, 1, color_red, 0, 0, 1, 1), nullptr);
              }),
              misuse("Otk Error: OtkMakePanel is out of memory."));
}
