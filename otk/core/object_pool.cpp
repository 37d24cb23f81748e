// object_pool.cpp - the memory of objects and their texts: taken through the
// kit's hook, kept for reuse when released, and the count of live objects.
#include "core_private.h"
#include "kit_test_control.h"

#include <cstdlib>
#include <cstring>

static long live_objects = 0;
long otk_live_objects(void) { return live_objects; }

// Released objects are kept for reuse, linked through `next`: the viewer
// removes and remakes about a thousand objects every frame, and reusing
// them costs far less than returning them to the allocator. The pool never
// holds more than POOL_LIMIT objects, all of them from the current hook.
static OtkObject *pool = nullptr;
static long pooled = 0;
constexpr long POOL_LIMIT = 8192;

// Texts of labels and buttons are short; those that fit SHORT_TEXT bytes
// get a buffer of exactly that size, and released ones are kept for reuse
// like the objects (from the current hook too), linked through their first
// bytes.
constexpr size_t SHORT_TEXT = 32;
static char *text_pool = nullptr;
static long texts_pooled = 0;

void otk_object_pool_release(void) {
    while (pool) {
        OtkObject *o = pool;
        pool = o->next;
        otk_alloc(o, 0);
    }
    pooled = 0;
    while (text_pool) {
        char *t = text_pool;
        memcpy(&text_pool, t, sizeof text_pool);
        otk_alloc(t, 0);
    }
    texts_pooled = 0;
}

void otk_set_allocator(AllocFn fn, void *user) {
    otk_object_pool_release();
    otk_alloc_install(fn, user);
}

OtkObject *otk_object_new(int object_class, int kind, const char *operation) {
    OtkObject *obj = nullptr;
    if (pool) {
        obj = pool;
        pool = obj->next;
        --pooled;
    } else {
        obj = static_cast<OtkObject *>(otk_alloc(nullptr, sizeof(OtkObject)));
    }
    if (!obj) {
        otk_error(OTK_ERROR_MISUSE, "%s is out of memory.", operation);
        return nullptr;
    }
    // Zeroed in pieces of at most 64 bytes: the compiler writes each as a
    // few vector stores, where one call for the whole record becomes a
    // string instruction whose start-up costs more than the stores do
    // (about a thousand objects are made every frame).
    constexpr size_t PIECE = 64;
    for (size_t at = 0; at < sizeof *obj; at += PIECE)
        memset(reinterpret_cast<char *>(obj) + at, 0,
               sizeof *obj - at < PIECE ? sizeof *obj - at : PIECE);
    obj->object_class = object_class;
    obj->kind = kind;
    obj->scale = obj->stretch = 1.f;
    obj->thickness = 1.f;
    ++live_objects;
    return obj;
}

char *otk_text_copy(const char *text, const char *operation) {
    const size_t n = strlen(text);
    char *copy = nullptr;
    if (n < SHORT_TEXT && text_pool) {
        copy = text_pool;
        memcpy(&text_pool, copy, sizeof text_pool);
        --texts_pooled;
    } else {
        copy = static_cast<char *>(otk_alloc(nullptr, n < SHORT_TEXT ? SHORT_TEXT : n + 1));
    }
    if (!copy) {
        otk_error(OTK_ERROR_MISUSE, "%s is out of memory.", operation);
        return nullptr;
    }
    memcpy(copy, text, n + 1);
    return copy;
}

void otk_gadget_data_release(OtkObject *obj) {
    if (obj->gadget_release && obj->gadget_data) obj->gadget_release(obj->gadget_data);
}

void otk_object_free(OtkObject *obj) {
    otk_gadget_data_release(obj);
    if (obj->text && strlen(obj->text) < SHORT_TEXT && texts_pooled < POOL_LIMIT) {
        memcpy(obj->text, &text_pool, sizeof text_pool);
        text_pool = obj->text;
        ++texts_pooled;
    } else if (obj->text) {
        otk_alloc(obj->text, 0);
    }
    obj->text = nullptr;
    --live_objects;
    if (pooled < POOL_LIMIT) {
        obj->next = pool;
        pool = obj;
        ++pooled;
    } else {
        otk_alloc(obj, 0);
    }
}
