// Memory: how the program's allocator treats freed memory.
//
// Two halves that work together. While the program works, freed memory stays in the process for
// the next use (keepFreedMemoryForReuse): Quillbox repeats large, short-lived work (listing
// 100,000 history rows on each click of a folder, reading a 10 MB clip), and memory given back
// at once was mapped and zeroed again by the system on the next run, a fifth of a listing's
// time. Once the program is idle, what lies free is given back (giveBackFreedMemoryWhenIdle), so
// one big clip does not leave the process a gigabyte large for the rest of the session.
#pragma once

#include <QtGlobal>
#include <cstddef>
#include <memory>

class QObject;

namespace toolkit {

// Blocks up to 32 MB come from the heap and up to 64 MB of free space at its top is kept,
// from the start (malloc's own rules reach these sizes only after the first large block it
// frees). Called once, first thing in main.
void keepFreedMemoryForReuse();

// IdleTrimmer: decides, from one sample of the heap a second, when to give its free pages back.
//
// The heap is idle when neither its bytes in use nor its free bytes moved by more than
// kActivityBytes over the last kQuietSamples samples. Once it is idle after some activity and
// at least kLargeFreeBytes lie free, it answers trim: the caller gives the free pages back
// (malloc_trim). It then answers no again until the heap has moved, so an idle program trims
// once per idle spell, and a busy one (a listing, an analysis) never in the middle of its work.
class IdleTrimmer {
public:
    struct Sample {
        std::size_t inUse = 0; // bytes handed out (heap and mapped blocks)
        std::size_t free = 0;  // bytes free inside the heap, and kept for the next large parse
    };
    static constexpr std::size_t kActivityBytes = 1024 * 1024;
    static constexpr std::size_t kLargeFreeBytes = 32 * 1024 * 1024;
    static constexpr int kQuietSamples = 2;

    // Takes the next sample; true when the free pages should be given back now.
    [[nodiscard]] bool sample(const Sample &now);
    // The heap has been idle for kQuietSamples samples and the trim, if any was due, was answered:
    // further samples of an unmoved heap answer no, so they may rest until the program works again.
    [[nodiscard]] bool settled() const { return m_seen && m_quiet >= kQuietSamples; }

private:
    Sample m_last;
    bool m_seen = false;           // a first sample was taken
    bool m_movedSinceTrim = false; // the heap moved since the last trim (or the start)
    int m_quiet = 0;               // samples in a row without movement (up to kQuietSamples)
};

// The heap as malloc reports it now.
[[nodiscard]] IdleTrimmer::Sample heapSample();
// Gives the heap's free pages back to the system (they stay part of the heap, unmapped; each
// 2 MB stretch left wholly empty is marked for a huge page when it is used again), and the large
// blocks that parsed documents and long lists left for the next one (toolkit/HugeBlocks).
void trimHeap();
// The process's resident size in bytes (0 when it cannot be read).
[[nodiscard]] std::size_t residentBytes();

// Lets go of what the holder holds after this turn of the event loop, one holder a turn. The
// objects of a big clip or text (a 10 MB script's analysis, the editor's lines of its text: some
// hundred thousand small blocks each) take tens of milliseconds to free; the turn that lets go
// of them (the click that shows the next clip) need not wait for that, nor wait for two such
// frees at once. The holder must no longer refer to anything that may go before it. Without an
// application (or off its thread) the holder goes at once.
void releaseLater(std::shared_ptr<void> holder);

// Samples the heap once a second on the event loop of owner's thread and trims it as
// IdleTrimmer says (about two seconds after a large free). Once the trimmer has settled, the
// samples rest (no wake-up of an idle program) until the event loop has turned again, that is
// woken for anything else, since only work can move the heap. Called once, after the application object exists;
// the sampling ends with owner.
void giveBackFreedMemoryWhenIdle(QObject *owner);

} // namespace toolkit
