// The editor base: the host record, the opcode table, the pin-text requests
// and the pointer-holding requests.
#include "module/editor_module_base.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/module_library.h"
#include "support/fake_editor_host.h"

namespace corvane {
namespace {

using testing::FakeEditorHost;

// Writes down each operation the dispatcher reaches.
class ProbeEditor : public EditorModuleBase {
  public:
    using EditorModuleBase::EditorModuleBase;
    // The flag lives with the caller because the object can't be read once it is gone; editors on
    // the stack leave the pointer null and report nothing.
    ~ProbeEditor() override {
        if (destroyed != nullptr) {
            *destroyed = true;
        }
    }

    // Each operation overwrites this text, so it tells only the latest one. Empty means that no
    // recording operation has finished.
    std::string seen;
    bool* destroyed = nullptr;
    bool throwOnMouseDown = false;

    void open(bool flag) override { seen = std::string("open ") + (flag ? "true" : "false"); }
    void close() override { seen = "close"; }
    void paint(CorvaneWord dc, ViewRecord* view) override {
        seen = "paint " + std::to_string(dc) + viewName(view);
    }
    void mouseDown(ViewRecord* view, int32_t extra, PanelPoint p) override {
        // Throws before seen is written, so a throwing call leaves the earlier text in place.
        if (throwOnMouseDown) {
            throw std::runtime_error("thrown inside the object");
        }
        seen = "down " + pointName(p, extra) + viewName(view);
    }
    void mouseUp(ViewRecord* view, int32_t extra, PanelPoint p) override {
        seen = "up " + pointName(p, extra) + viewName(view);
    }
    void mouseMove(ViewRecord* view, int32_t extra, PanelPoint p) override {
        seen = "move " + pointName(p, extra) + viewName(view);
    }
    // Comparing pin->module with this shows whether the reference handed over belongs to the
    // editor that was called, not just whether its index is right.
    void pinChanged(PinRef* pin) override {
        seen = "pin " + std::to_string(pin->index) + (pin->module == this ? " self" : " other");
    }

    // One view shared by the tests and recognized by its address, which shows that the dispatcher
    // passes the host's own pointer through instead of a copy.
    static ViewRecord view;

  private:
    // Compares addresses only and never reads through the pointer, so any value may be passed,
    // null included.
    static std::string viewName(const void* c) {
        return c == &view ? " view" : (c == nullptr ? " null" : " other");
    }
    static std::string pointName(PanelPoint p, int32_t extra) {
        return std::to_string(p.x) + " " + std::to_string(p.y) + " extra " + std::to_string(extra);
    }
};

ViewRecord ProbeEditor::view{150, 100, 0};

// Calls through the function pointer in the record, the way a host does, rather than calling the
// editor's methods. The default d of 0.0f has all bits clear, so operations that take extra see 0.
CorvaneWord dispatchOn(EditorModuleBase& editor, int32_t opcode, CorvaneWord a, int32_t b, void* c,
                       float d = 0.0f) {
    EditorHostRecord* record = editor.hostRecord();
    return record->dispatcher(record, opcode, a, b, c, d);
}

// Copies the bits instead of converting the number: the mouse operations get extra as an integer
// carried in the float argument. 5 becomes the float whose bits are 5, not 5.0f, and -1 becomes a
// NaN pattern that has to arrive unaltered.
float wordAsFloat(int32_t word) {
    float d = 0.0f;
    std::memcpy(&d, &word, sizeof d);
    return d;
}

TEST(EditorRecord, MakeModuleTypeTwoHandsOutAFilledRecord) {
    std::string error;
    auto library = host::ModuleLibrary::open(CORVANE_MODULE_PATH, error);
    ASSERT_NE(library, nullptr) << error;
    FakeEditorHost host;

    // The 2 selects the editor, and 4321 is an arbitrary value that has to come back in hostValue.
    void* made = library->entryPoints().makeModule(0, 2, FakeEditorHost::callback(), 4321);
    ASSERT_NE(made, nullptr);
    auto* record = static_cast<EditorHostRecord*>(made);
    EXPECT_EQ(record->magic, 0x5345504Du);
    EXPECT_EQ(record->version, 1);
    EXPECT_NE(record->dispatcher, nullptr);
    EXPECT_EQ(record->hostValue, 4321);
    // The record lies inside the object whose address it carries.
    auto* object = static_cast<char*>(record->object);
    ASSERT_NE(object, nullptr);
    // Together the two bounds place the record at the object's start or less than 4096 bytes after
    // it, without fixing its exact offset.
    EXPECT_LE(object, reinterpret_cast<char*>(record));
    EXPECT_LT(reinterpret_cast<char*>(record), object + 4096);
    for (int32_t word : record->reserved) {
        EXPECT_EQ(word, 0);
    }
    // With four-byte pointers the record is checked as ten plain words: the object's address must
    // be word 4, at byte offset 16. Wider pointers shift the fields, so the check is skipped
    // there.
    if (sizeof(void*) == 4) {
        uint32_t words[10];
        std::memcpy(words, record, sizeof words);
        EXPECT_EQ(words[4], static_cast<uint32_t>(reinterpret_cast<uintptr_t>(object)));
    }
    // The panel asked for its size while it was made.
    ASSERT_GE(host.calls.size(), 2u);
    EXPECT_EQ(host.calls[0].request, kEditorRequestSize);
    EXPECT_EQ(host.calls[0].a, 150);
    EXPECT_EQ(host.calls[0].b, 100);
    EXPECT_EQ(host.calls[1].request, kEditorRequestFour);
    EXPECT_EQ(host.calls[1].a, 1);

    // Close frees the object and the record inside it, so this has to be the last use of record.
    // It also has to come before library goes out of scope, since the dispatcher's code belongs to
    // the module.
    EXPECT_EQ(record->dispatcher(record, kEditorClose, 0, 0, nullptr, 0.0f), 1);
}

TEST(EditorRecord, ConstructionClearsTheRecordAndPointsAtTheObject) {
    FakeEditorHost host;
    ProbeEditor editor(FakeEditorHost::callback(), -7);
    const EditorHostRecord* record = editor.hostRecord();
    EXPECT_EQ(record->magic, static_cast<uint32_t>(kEditorRecordMagic));
    EXPECT_EQ(record->version, 1);
    EXPECT_EQ(record->hostValue, -7);
    // The cast matters because the record holds the address of the base part, which the dispatcher
    // has to turn back into an EditorModuleBase.
    EXPECT_EQ(record->object, static_cast<EditorModuleBase*>(&editor));
    for (int32_t word : record->reserved) {
        EXPECT_EQ(word, 0);
    }
    EXPECT_TRUE(host.calls.empty()) << "the base asks the host nothing";
}

// One row of the opcode table: what is sent, and what must come back. extra travels as the bits of
// the float argument, and an empty seen means that no operation may be reached.
struct OpcodeCase {
    int32_t opcode;
    CorvaneWord a;
    int32_t b;
    bool withView;
    int32_t extra;
    CorvaneWord result;
    const char* seen;
};

class EditorOpcodes : public ::testing::TestWithParam<OpcodeCase> {};

// An opcode that reaches no operation answers 0 and leaves the record, the
// view it was handed and the host untouched.
TEST_P(EditorOpcodes, ReachTheirOperation) {
    const OpcodeCase& row = GetParam();
    FakeEditorHost host;
    ProbeEditor editor(FakeEditorHost::callback(), 0);
    void* c = row.withView ? &ProbeEditor::view : nullptr;
    // Copies taken before the call, so that the comparisons below notice a write to any field, the
    // reserved words included.
    const EditorHostRecord recordBefore = *editor.hostRecord();
    const ViewRecord viewBefore = ProbeEditor::view;
    EXPECT_EQ(dispatchOn(editor, row.opcode, row.a, row.b, c, wordAsFloat(row.extra)), row.result);
    EXPECT_EQ(editor.seen, row.seen);
    EXPECT_EQ(std::memcmp(&recordBefore, editor.hostRecord(), sizeof recordBefore), 0);
    EXPECT_EQ(std::memcmp(&viewBefore, &ProbeEditor::view, sizeof viewBefore), 0);
    EXPECT_TRUE(host.calls.empty());
}

// Every row answers 0, so seen is what tells a handled opcode from an ignored one. Open passes
// true for exactly 1: both 2 and 0 give false. The last two rows, 13 and -1, lie on either side of
// the named opcodes. kEditorClose has no row because it deletes the editor, and the editors here
// live on the stack.
INSTANTIATE_TEST_SUITE_P(
    Table, EditorOpcodes,
    ::testing::Values(OpcodeCase{kEditorOpen, 1, 0, false, 0, 0, "open true"},
                      OpcodeCase{kEditorOpen, 2, 0, false, 0, 0, "open false"},
                      OpcodeCase{kEditorOpen, 0, 0, false, 0, 0, "open false"},
                      OpcodeCase{kEditorPaint, 77, 0, true, 0, 0, "paint 77 view"},
                      OpcodeCase{kEditorMouseDown, 10, 20, true, 5, 0, "down 10 20 extra 5 view"},
                      OpcodeCase{kEditorMouseUp, -3, 99, true, 0, 0, "up -3 99 extra 0 view"},
                      OpcodeCase{kEditorMouseMove, 140, 7, true, -1, 0, "move 140 7 extra -1 view"},
                      OpcodeCase{kEditorOpcode6, 4, 9, true, 0, 0, ""},
                      OpcodeCase{kEditorPinChanged, 0, 0, false, 0, 0, "pin 0 self"},
                      OpcodeCase{kEditorPinChanged, 3, 0, false, 0, 0, "pin 3 self"},
                      OpcodeCase{kEditorOpcode8, 0, 0, true, 0, 0, ""},
                      OpcodeCase{kEditorOpcode9, 0, 0, true, 0, 0, ""},
                      OpcodeCase{kEditorOpcode10, 0, 0, false, 0, 0, ""},
                      OpcodeCase{kEditorOpcode11, 12, 0, false, 0, 0, ""},
                      OpcodeCase{kEditorOpcode12, 13, 0, false, 0, 0, ""},
                      OpcodeCase{13, 1, 1, true, 0, 0, ""}, OpcodeCase{-1, 1, 1, true, 0, 0, ""}));

TEST(EditorDispatcher, CloseRunsCloseThenFreesTheObject) {
    FakeEditorHost host;
    bool destroyed = false;
    // Must come from new, because the dispatcher deletes the object on close. Nothing may touch
    // editor or record after that call, which is why the result is read from the local flag.
    auto* editor = new ProbeEditor(FakeEditorHost::callback(), 0);
    editor->destroyed = &destroyed;
    EditorHostRecord* record = editor->hostRecord();
    EXPECT_EQ(record->dispatcher(record, kEditorClose, 0, 0, nullptr, 0.0f), 1);
    EXPECT_TRUE(destroyed);
}

TEST(EditorDispatcher, RefusesForeignRecordsAndSwallowsExceptions) {
    FakeEditorHost host;
    ProbeEditor editor(FakeEditorHost::callback(), 0);
    EditorHostRecord* record = editor.hostRecord();
    // Kept in a local so that it can be called with a null record, which has no dispatcher to
    // read.
    HostDispatcher dispatcher = record->dispatcher;

    EXPECT_EQ(dispatcher(nullptr, kEditorOpen, 1, 0, nullptr, 0.0f), 0);
    // The copy keeps a valid object pointer and differs only in magic, so a 0 here together with
    // an empty seen shows that the magic is checked before the object is used.
    EditorHostRecord forged = *record;
    forged.magic = 0x12345678;
    EXPECT_EQ(dispatcher(&forged, kEditorOpen, 1, 0, nullptr, 0.0f), 0);
    EXPECT_EQ(editor.seen, "");

    // The exception must turn into the answer 0; if it got out of the dispatcher, it would end
    // this test as a failure.
    editor.throwOnMouseDown = true;
    EXPECT_EQ(dispatcher(record, kEditorMouseDown, 1, 2, &ProbeEditor::view, 0.0f), 0);
}

#if UINTPTR_MAX > 0xFFFFFFFFu  // words are wider than int32 only on 64-bit builds
// On the 64-bit build the a word is wider than int32: an x or a pin index
// beyond int32 is out of range, never its low 32 bits.
TEST(EditorWords, ValuesBeyondInt32AreOutOfRangeNotCut) {
    FakeEditorHost host;
    ProbeEditor editor(FakeEditorHost::callback(), 0);
    const auto word = [](int64_t value) { return static_cast<CorvaneWord>(value); };
    // The low 32 bits of this value are 13, so a plain cut would report a believable x of 13. The
    // expected result is the nearest int32 limit instead, 2147483647, or -2147483648 for the
    // negated value.
    const int64_t beyond = (int64_t{1} << 40) + 13;
    dispatchOn(editor, kEditorMouseDown, word(beyond), 20, &ProbeEditor::view);
    EXPECT_EQ(editor.seen, "down 2147483647 20 extra 0 view");
    dispatchOn(editor, kEditorMouseMove, word(-beyond), 20, &ProbeEditor::view);
    EXPECT_EQ(editor.seen, "move -2147483648 20 extra 0 view");
    // Cut to 32 bits this would be 1, a usable pin index, and the change would be credited to the
    // wrong pin.
    dispatchOn(editor, kEditorPinChanged, word((int64_t{1} << 32) + 1), 0, nullptr);
    EXPECT_EQ(editor.seen, "pin 2147483647 self");
}
#endif

TEST(EditorPinText, EmptyOrNullTextGoesOutAsAnEmptyString) {
    FakeEditorHost host;
    ProbeEditor editor(FakeEditorHost::callback(), 0);
    editor.pinRef(2)->setPinText(std::string());
    // The cast sends a null C string, a separate case from the empty std::string above. For both,
    // the host must get a pointer to an empty string, never a null one.
    editor.pinRef(2)->setPinText(static_cast<const char*>(nullptr));
    ASSERT_EQ(host.calls.size(), 2u);
    for (const auto& call : host.calls) {
        EXPECT_EQ(call.request, kEditorRequestSetPinText);
        EXPECT_EQ(call.a, 2);
        EXPECT_FALSE(call.cWasNull);
        EXPECT_EQ(call.text, "");
    }
}

TEST(EditorPinText, ReadCopiesAtOnceAndNullReadsEmpty) {
    FakeEditorHost host;
    ProbeEditor editor(FakeEditorHost::callback(), 0);
    host.pinText = "(1,2)";
    const std::string copy = editor.pinRef(0)->getPinText();
    // Changing the host's text after the read shows that the returned string doesn't share the
    // host's buffer.
    host.pinText = "changed later";
    EXPECT_EQ(copy, "(1,2)");
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].request, kEditorRequestGetPinText);
    EXPECT_EQ(host.calls[0].a, 0);

    host.pinTextIsNull = true;
    EXPECT_EQ(editor.pinRef(0)->getPinText(), "");
}

// Both editors are alive at once, so pin references shared between editors would show up here as a
// wrong module or index.
TEST(EditorPinText, EachEditorAsksThroughItsOwnRecord) {
    FakeEditorHost host;
    ProbeEditor first(FakeEditorHost::callback(), 0);
    ProbeEditor second(FakeEditorHost::callback(), 0);
    PinRef* a = first.pinRef(1);
    PinRef* b = second.pinRef(4);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->index, 1);
    EXPECT_EQ(a->module, &first);
    EXPECT_EQ(b->index, 4);
    EXPECT_EQ(b->module, &second);
}

TEST(EditorHostRequests, PointerHoldingAndNoCallback) {
    FakeEditorHost host;
    ProbeEditor editor(FakeEditorHost::callback(), 0);
    ViewRecord* view = &ProbeEditor::view;
    EXPECT_FALSE(editor.mouseCaptured(view));
    editor.captureMouse(view);
    EXPECT_TRUE(editor.mouseCaptured(view));
    editor.releaseMouse(view);
    EXPECT_FALSE(editor.mouseCaptured(view));
    // Each call makes exactly one request, in call order. The three queries go to the host each
    // time, so the editor doesn't answer from a remembered state.
    const std::vector<int32_t> expected{kEditorRequestIsCaptured, kEditorRequestCapture,
                                        kEditorRequestIsCaptured, kEditorRequestRelease,
                                        kEditorRequestIsCaptured};
    EXPECT_EQ(host.requests(), expected);
    for (const auto& call : host.calls) {
        EXPECT_EQ(call.c, view);
        EXPECT_EQ(call.a, 0);
    }

    ProbeEditor silent(nullptr, 0);
    // Set to true so that a query which did reach the host would answer true. The false below then
    // comes from the missing callback, and the cleared call list confirms that nothing was sent.
    host.captured = true;
    host.calls.clear();
    EXPECT_EQ(silent.callHost(kEditorRequestRepaint), 0);
    EXPECT_FALSE(silent.mouseCaptured(view));
    EXPECT_EQ(silent.pinRef(0)->getPinText(), "");
    EXPECT_TRUE(host.calls.empty());
}

}  // namespace
}  // namespace corvane
