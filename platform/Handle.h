#pragma once
// Weak handles into the scene: a handle reads as empty once its object is destroyed, so nothing
// keeps a dangling pointer across frames.
//
// Each living thing holds a slot in a process-wide table of generation numbers that outlives it.
// Destroying it bumps its slot's generation, so a handle (pointer, slot, generation) tells that
// its target is gone without touching the target's memory and without a shared allocation.
#include <cstddef>
#include <cstdint>
#include <typeinfo>

namespace netful {

class LifeTable {
public:
    static constexpr uint32_t kChunkBits = 14;
    static constexpr uint32_t kChunkSize = 1u << kChunkBits;
    static constexpr uint32_t kMaxChunks = 1u << 14;  // 268 million slots

    // A free slot; its current generation is the one its new owner holds.
    static uint32_t Acquire();
    // The slot's owner is gone for good: the generation moves on and the slot may be reused.
    static void Release(uint32_t slot);
    static uint32_t Generation(uint32_t slot) { return chunks_[slot >> kChunkBits][slot & (kChunkSize - 1)]; }
    static void Bump(uint32_t slot) { ++chunks_[slot >> kChunkBits][slot & (kChunkSize - 1)]; }
    // Where the slot's generation lies; it stays there for good, so a pass that asks often may
    // keep it.
    static const uint32_t* GenerationAt(uint32_t slot) {
        return &chunks_[slot >> kChunkBits][slot & (kChunkSize - 1)];
    }

private:
    // Chunks are never moved or freed, so reading a generation needs no lock.
    static uint32_t* chunks_[kMaxChunks];
};

// Names a living thing's life: reads as not alive once it is destroyed.
struct LifeRef {
    uint32_t slot = 0;
    uint32_t generation = 0;
    bool valid = false;
    bool Alive() const { return valid && LifeTable::Generation(slot) == generation; }
};

// Base of everything a handle can point at (scene objects and components).
class Living {
public:
    Living() : slot_(LifeTable::Acquire()), generation_(LifeTable::Generation(slot_)) {}
    Living(const Living&) = delete;
    Living& operator=(const Living&) = delete;
    virtual ~Living() {
        if (Alive()) LifeTable::Bump(slot_);
        LifeTable::Release(slot_);
    }

    LifeRef Life() const { return LifeRef{slot_, generation_, true}; }
    bool Alive() const { return LifeTable::Generation(slot_) == generation_; }
    uint32_t LifeSlot() const { return slot_; }
    uint32_t LifeGeneration() const { return generation_; }

protected:
    friend class Scene;
    // Called by the engine when the object is destroyed (before its memory goes).
    void MarkDead() {
        if (Alive()) LifeTable::Bump(slot_);
    }

private:
    uint32_t slot_;
    uint32_t generation_;
};

// Aborts naming the handle's target type: dereferencing an empty handle is a programming error.
[[noreturn]] void EmptyHandleDereferenced(const std::type_info& target);

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p) : ptr_(p) {
        if (p) {
            slot_ = p->LifeSlot();
            generation_ = p->LifeGeneration();
        }
    }
    template <class U>
    Handle(const Handle<U>& o) : Handle(static_cast<T*>(o.Get())) {}

    T* Get() const { return (ptr_ && LifeTable::Generation(slot_) == generation_) ? ptr_ : nullptr; }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return Get() != nullptr; }
    // Handles compare by target: two empty handles are equal.
    bool operator==(const Handle& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() { ptr_ = nullptr; }

private:
    T* Checked() const {
        T* p = Get();
        if (!p) EmptyHandleDereferenced(typeid(T));
        return p;
    }
    T* ptr_ = nullptr;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace netful
