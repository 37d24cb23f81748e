// otk.h - the public interface of our small window and widget kit.
//
// Geometry: every position is in percent of the parent object, x from its
// left edge and y downwards from its top edge. The outer window spans
// 100 x 100 window units whatever its size in pixels; extents (left, right,
// top, bottom) are in window units.
//
// Every message of the kit, and of gadgets built on it, goes through one
// report function (section 7); nothing here throws.
#ifndef OTK_H
#define OTK_H

#include <cstddef>

// ---------------------------------------------------------------------------
// 1. Colours and object kinds
// ---------------------------------------------------------------------------

struct OtkColor {
    float r, g, b;  // each 0 to 1
};

// Kind tags of the kit's own objects. A gadget may retag its objects with a
// kind of its own; what an object behaves as is its class, which never
// changes after creation.
enum {
    OTK_KIND_PANEL = 1,
    OTK_KIND_TEXT = 2,
    OTK_KIND_BUTTON = 3,
    OTK_KIND_LINE = 5,
    OTK_KIND_BOX = 500,
};

// Classes: a container panel (class 1) may have children; the others are
// leaves and take the number of their kind.
enum {
    OTK_CLASS_CONTAINER = 1,
    OTK_CLASS_TEXT = 2,
    OTK_CLASS_BUTTON = 3,
    OTK_CLASS_LINE = 5,
    OTK_CLASS_BOX = 500,
};

// ---------------------------------------------------------------------------
// 2. The object record
// ---------------------------------------------------------------------------

// Every object of the window is one of these. A gadget reads and sets what
// it needs through otk_gadget.h; change positions only through the
// operations below, which keep the extents in step.
struct OtkObject {
    int kind;          // kind tag (OTK_KIND_* or a gadget's own)
    int object_class;  // OTK_CLASS_*; fixed at creation

    // Tree links. A new child is put first in `children`; `hidden` children
    // are kept in the order attached and are never drawn.
    OtkObject *parent;
    OtkObject *children;
    OtkObject *next;  // next sibling in the parent's children or hidden list
    OtkObject *hidden;
    bool is_hidden;  // true while the object sits in a hidden list

    // Placement in percent of the parent: the top-left corner, and for
    // panels and buttons the size.
    float x, y, width, height;
    // Resulting extent in window units.
    float left, right, top, bottom;
    // Lines and boxes: the two corner or end points, in percent of the
    // parent, exactly as given.
    float x1, y1, x2, y2;

    OtkColor color;
    float thickness;  // lines and boxes
    float border;     // panels: border thickness

    // Text labels and button labels.
    char *text;      // the object's own copy
    double advance;  // the text's width in em, measured once when made
    float scale;     // 1 at creation
    float stretch;   // square root of the aspect; 1 at creation
    bool rotated;    // drawn a quarter turn anticlockwise, reading upwards

    // Buttons.
    void (*callback)(void *arg);
    void *callback_arg;

    // One pointer for a gadget built from this object. When the object is
    // removed, `gadget_release` (if set) is called with `gadget_data`.
    void *gadget_data;
    void (*gadget_release)(void *gadget_data);
};

// The outer window: a container spanning the whole window as 100 x 100
// units. Set by OtkInitWindow or OtkInitHeadless; none before.
extern OtkObject *OtkOuterWindow;

// ---------------------------------------------------------------------------
// 3. Start-up and the event/repaint loop
// ---------------------------------------------------------------------------

// Opens a window of width x height pixels on the X display and creates
// OtkOuterWindow. The window is mapped by the first OtkUpdateCheck. Returns
// only with a usable window: with no display it reports
// "Error: Could not open display." (section 7) and ends the process
// with status 1; with no GLX or no usable visual, an "Error: " line and
// status 1. argc/argv are the kit's own options (none are defined yet);
// the window's title and class are the program's name, the last component
// of argv[0] (with no argv, the name the process was started under), the
// class with its first letter in capitals: "wavescope", "Wavescope".
void OtkInitWindow(int width, int height, int argc, char **argv);

// Creates OtkOuterWindow with no display at all: the object tree, text
// metrics and the draw list all work, nothing is shown. width and height
// are the pixel size the window would have (text proportions follow it).
void OtkInitHeadless(int width, int height);

// Marks the display as changed so that a later OtkUpdateCheck repaints.
void Otk_ReDraw_Display(void);

// Maps the window on its first call; shows the frame the previous call
// painted; handles every pending window event without waiting (button
// clicks, resizing, exposure, the window manager's close, which ends the
// process with status 0); repaints when a repaint was requested and its
// time has come: thirty times a second, or less often when repainting
// would take more than 3 % of the time (the first call always repaints).
// A repaint is handed to the renderer and appears at the next call, or
// when the process ends. Returns at once: 1 if it repainted, else 0.
int OtkUpdateCheck(void);

// ---------------------------------------------------------------------------
// 4. Making objects
// ---------------------------------------------------------------------------

OtkColor OtkSetColor(float r, float g, float b);

// A container panel placed in percent of its parent. Returns nullptr (with
// a message) when the parent is not a container. Every panel looks alike:
// `style` is accepted and has no effect.
OtkObject *OtkMakePanel(OtkObject *parent, int style, OtkColor color, float left, float top,
                        float width, float height);

void Otk_Set_Object_Border_Thickness(OtkObject *obj, float thickness);

// A push button with a text label; `callback(arg)` runs when it is clicked,
// from inside OtkUpdateCheck.
OtkObject *OtkMakeButton(OtkObject *parent, const char *label, void (*callback)(void *), void *arg,
                         float left, float top, float width, float height);

// A rectangle outline from corner (x1, y1) to corner (x2, y2), new first
// child of the parent.
OtkObject *Otk_Add_BoundingBox(OtkObject *parent, OtkColor color, float thickness, float x1,
                               float y1, float x2, float y2);

// A line from (x1, y1) to (x2, y2), new first child of the parent; the
// object keeps the four values as given.
OtkObject *Otk_Add_Line(OtkObject *parent, OtkColor color, float thickness, float x1, float y1,
                        float x2, float y2);

// ---------------------------------------------------------------------------
// 5. Text labels
// ---------------------------------------------------------------------------

// A text label with its top-left corner at (x, y) percent of the parent,
// new first child of the parent. The label keeps its own copy of `text`.
// Text is filled, not stroked: `thickness` is accepted and has no effect.
OtkObject *OtkMakeTextLabel(OtkObject *parent, const char *text, OtkColor color, float scale,
                            float thickness, float x, float y);

// The label's size in window units: the width is exactly proportional to
// scale x stretch, the height exactly proportional to scale / stretch.
void Otk_Get_Text_Size(OtkObject *label, float *width, float *height);

void Otk_Modify_Text_Scale(OtkObject *label, float scale);
// Sets the aspect; the label's stretch becomes its square root.
void Otk_Modify_Text_Aspect(OtkObject *label, float aspect);
void Otk_Modify_Text_Position(OtkObject *label, float x, float y);
// The label is drawn turned a quarter turn anticlockwise, starting at its
// position and reading upwards from there.
void Otk_Rotate_Text(OtkObject *label);

// ---------------------------------------------------------------------------
// 6. Moving, detaching and removing objects
// ---------------------------------------------------------------------------

// absolute != 0: the object's position becomes (x, y) percent of its parent;
// otherwise it moves by (x, y). Descendants follow.
void Otk_move_object(OtkObject *obj, int absolute, float x, float y);

// Takes the object out of its parent's list of children (it stays alive).
void Otk_object_detach(OtkObject *obj);
// Appends the object to the parent's hidden children.
void Otk_object_attach_hidden(OtkObject *parent, OtkObject *obj);
// Takes a hidden object out of its parent's hidden list (it stays alive).
void Otk_object_detach_hidden(OtkObject *obj);

// Removes the object and everything below it, visible and hidden, from the
// window and releases all of it (gadget data through its release hook),
// then requests a repaint. Accepts an object that is already detached.
void Otk_RemoveObject(OtkObject *obj);

// ---------------------------------------------------------------------------
// 7. Reports
// ---------------------------------------------------------------------------

// What a report is about. The default handler writes every kind alike;
// a program that handles reports itself tells them apart by this and by
// where they come from.
enum OtkErrorKind : unsigned char {
    OTK_ERROR_MISUSE,        // an operation called wrongly; it did nothing
    OTK_ERROR_FAILURE,       // something could not be done: memory, the display, a font
    OTK_ERROR_LOST_DISPLAY,  // the display can no longer be used; the process ends next
    OTK_ERROR_WARNING,       // the operation went on, with less than was asked
};

// Where a report comes from. The kit's own lines start "Otk Error: " for
// misuse and "Error: " otherwise; a gadget words its lines itself.
enum OtkReportOrigin : unsigned char {
    OTK_FROM_KIT,     // the kit or its platform
    OTK_FROM_GADGET,  // a gadget built on the kit
};

// Receives every report as one finished line (prefix included, no
// newline), with the `user` pointer it was installed with. It only
// reports: whether the process then ends is not its choice, and it must
// not call the kit.
typedef void (*OtkReportHandler)(void *user, OtkErrorKind kind, OtkReportOrigin origin,
                                 const char *line);

// Installs `handler` for all later reports; nullptr installs the default
// again, which writes each line on standard output and flushes it at once,
// except the lost display's, which goes to standard error after whatever
// standard output still holds.
void OtkSetReportHandler(OtkReportHandler handler, void *user);

// Hands one finished line to the installed handler.
void OtkReport(OtkErrorKind kind, OtkReportOrigin origin, const char *line);

#endif  // OTK_H
