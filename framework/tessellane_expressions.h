// Tessellane expressions: the expressions assigned to measures, the text
// expression definitions that hold their text, and the staff lists that name
// the further staves an expression shows on.
#pragma once

#include <cstdint>
#include <string>

#include "records.h"
#include "tessellane_collections.h"
#include "tessellane_core.h"
#include "tessellane_text.h"

class FCTextExpressionDef;

// One staff of a staff list: increment n of the list is its n-th staff. A
// staff list is stored in one of four kinds, each under its own tag; the
// custom tag chooses the kind, else the first kind is read.
class FCStaffListElement : public __FCInciOther {
  public:
    // The kinds of staff list, by the tag each is stored under.
    enum STAFFLIST_MODES : std::int32_t {
        STAFFLIST_MODE_0 = 0,  // 'otDC'
        STAFFLIST_MODE_1 = 1,  // 'otdc'
        STAFFLIST_MODE_2 = 2,  // 'otIO'
        STAFFLIST_MODE_3 = 3,  // 'otio'
    };

    static constexpr std::uint32_t kDefaultTag = 0x6F744443;  // 'otDC'

    explicit FCStaffListElement(std::uint32_t version) : __FCInciOther(version) {}

    const char* ClassName() override { return "FCStaffListElement"; }
    std::uint32_t Tag() override { return _customTag != 0 ? _customTag : kDefaultTag; }
    std::uint32_t DataSize() override { return sizeof _staff; }
    void* Allocate() override { return &_staff; }
    __FCBaseData* CreateObject(std::uint32_t version) override {
        return new FCStaffListElement(version);
    }
    // Copies the staff of a loaded staff-list element.
    void CloneMemoryFrom(__FCBaseData* source) override;
    ~FCStaffListElement() override = default;

    // The tag a kind of staff list is stored under; 0 (the default tag) for a
    // value that names no kind.
    static std::uint32_t _TagOfMode(STAFFLIST_MODES mode);

    std::int16_t GetStaff() const { return _staff; }
    void SetStaff(std::int16_t staff) { _staff = staff; }

  private:
    std::int16_t _staff = 0;
};

// The staves of one staff list, in increment order. The collection's element
// tag chooses the kind of staff list it reads.
class FCStaffListElements : public __FCCollectionInciOther {
  public:
    const char* ClassName() override { return "FCStaffListElements"; }
    FCStaffListElement* CreateElement(std::uint32_t version) override {
        return new FCStaffListElement(version);
    }

    // The element at the index; null outside the collection.
    FCStaffListElement* GetElementAt(std::int32_t index) const {
        return dynamic_cast<FCStaffListElement*>(GetItemAt(index));
    }
};

// One expression of a measure, keyed by the measure and an increment: a text
// or shape expression attached to one staff and, through its staff list, to
// further staves. The 24-byte host record lives inside the object.
class FCExpression : public __FCInciOther {
  public:
    static constexpr std::uint32_t kTag = 0x534F4459;  // 'SODY'

    explicit FCExpression(std::uint32_t version) : __FCInciOther(version) {}

    const char* ClassName() override { return "FCExpression"; }
    std::uint32_t Tag() override { return kTag; }
    std::uint32_t DataSize() override { return sizeof(EDTExpression); }
    void* Allocate() override { return &_record; }
    __FCBaseData* CreateObject(std::uint32_t version) override { return new FCExpression(version); }
    // Copies the record of a loaded expression.
    void CloneMemoryFrom(__FCBaseData* source) override;
    ~FCExpression() override = default;

    // Whether the expression shows on the staff: its own staff, or a staff of
    // its staff list read in the given kind. An expression that holds no
    // record shows on no staff.
    bool IsVisibleOnStaff(std::int16_t staff, FCStaffListElement::STAFFLIST_MODES mode);
    // The text definition of a text expression, loaded (or with loaded size 0
    // when it is not stored); the caller owns it. Null for a shape
    // expression and for an expression that holds no record.
    FCTextExpressionDef* CreateTextExpressionDef();

    std::uint16_t GetID() const { return _record.definition; }
    void SetID(std::uint16_t definition) { _record.definition = definition; }
    std::int16_t GetStaff() const { return _record.staff; }
    void SetStaff(std::int16_t staff) { _record.staff = staff; }
    std::uint16_t GetStaffListID() const { return _record.staffList; }
    void SetStaffListID(std::uint16_t staffList) { _record.staffList = staffList; }
    bool IsShape() const { return (_record.flags & expressionflags::kShape) != 0; }
    void SetShape(bool shape);

  private:
    EDTExpression _record{};
};

// The expressions of one cell that show on the cell's staff, in increment
// order.
class FCExpressions : public __FCCollectionInciOther {
  public:
    const char* ClassName() override { return "FCExpressions"; }
    FCExpression* CreateElement(std::uint32_t version) override {
        return new FCExpression(version);
    }
    // Replaces the contents with the expressions of the cell's measure that
    // show on the cell's staff, staff lists read in the given kind. Without a
    // cell the collection is left empty.
    virtual void LoadAllInCell(FCCell* cell, FCStaffListElement::STAFFLIST_MODES mode,
                               std::uint32_t version);

    // The expression at the index; null outside the collection.
    FCExpression* GetExpressionAt(std::int32_t index) const {
        return dynamic_cast<FCExpression*>(GetItemAt(index));
    }
};

// A text expression definition, keyed by its number: the text block of the
// expression's text, its category and its description. The record is of the
// size the host holds; its block lives on the heap.
class FCTextExpressionDef : public __FCNoInciOther {
  public:
    static constexpr std::uint32_t kTag = 0x534F4454;  // 'SODT'

    explicit FCTextExpressionDef(std::uint32_t version) : __FCNoInciOther(version) {}

    const char* ClassName() override { return "FCTextExpressionDef"; }
    void DebugDump() override;
    std::uint32_t Tag() override { return kTag; }
    // The size the host holds under the number (0 when none); never more than
    // a block already allocated for it.
    std::uint32_t DataSize() override;
    void* Allocate() override;
    void Deallocate() override;
    bool IsDynamicSize() override { return true; }
    __FCBaseData* CreateObject(std::uint32_t version) override {
        return new FCTextExpressionDef(version);
    }
    void CloneMemoryFrom(__FCBaseData* source) override;
    ~FCTextExpressionDef() override;
    // Writes the record the object holds, with its own length.
    bool Save() override;

    // A new string with the expression's text, formatting tags included
    // (empty when the definition, its text block or its raw text is not
    // stored); the caller owns it.
    FCString* CreateTextString();

    // Fields of the loaded record; 0 (or empty) where the record is too short.
    std::uint16_t GetTextBlockID() const;
    std::uint16_t GetCategoryID() const;
    std::string GetDescription() const;

  private:
    // The fixed start of the record, when the loaded bytes reach that far.
    const EDTTextExpressionDef* _Head() const;

    // Bytes in the current heap block: the host is never offered more.
    std::uint32_t _blockSize = 0;
};

// Staff-list increments per system are not offered by the framework.
class FCStaffListIncis : public __FCBase {
  public:
    // Tells the developer that it is missing and loads nothing.
    void LoadAllSystems();
};
