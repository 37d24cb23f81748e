// draw_list_untextured.cpp - a draw list as a painter without its atlas
// paints it. A file of its own: the platform calls it, and the platform
// tests link it without the object tree and the loop.
#include "label_pictures.h"

// A label's quad becomes its triangles where it stands, so the order of
// everything painted stays as it was.
bool otk_draw_list_untextured(const OtkDrawList &list, OtkDrawList &plain) {
    plain.reset(list.width, list.height, list.clear);
    const size_t total = list.vertices.size();
    const OtkVertex *v = list.vertices.data();
    try {
        size_t next = 0;  // the first label not yet passed
        for (const OtkDrawCmd &c : list.commands) {
            if (c.first >= total || c.count > total - c.first) continue;
            const uint32_t end = c.first + c.count;
            OtkDrawCmd out{c.mode, c.line_width, OTK_TEXTURE_NONE, uint32_t(plain.vertices.size()),
                           0};
            uint32_t at = c.first;
            while (next < list.labels.size() && list.labels[next].first < at) ++next;
            for (; c.mode == OTK_DRAW_TRIANGLES && next < list.labels.size() &&
                   list.labels[next].first + 6 <= end;
                 ++next) {
                const OtkDrawLabel &l = list.labels[next];
                plain.vertices.insert(plain.vertices.end(), v + at, v + l.first);
                const uint32_t n = l.triangles ? l.triangle_vertices / 3 * 3 : 0;
                otk_append_label_triangles(plain.vertices, l.x, l.y, l.triangles, n, l.color);
                at = l.first + 6;
            }
            plain.vertices.insert(plain.vertices.end(), v + at, v + end);
            out.count = uint32_t(plain.vertices.size()) - out.first;
            if (out.count) plain.commands.push_back(out);
        }
    } catch (...) {
        plain.reset(list.width, list.height, list.clear);
        return false;
    }
    return true;
}
