/*
 * Collections own their items in a vector, and each item keeps a pointer back to its collection.
 * Positions are cached lazily: numbered_ counts the leading items whose index_ is known to be
 * exact. Moves and removals lower numbered_, and PositionOf renumbers the rest only when asked.
 * Changes reach Update only while updateCount_ is zero, so BeginUpdate and EndUpdate bracket bulk
 * work.
 */
#include "platform/core/Collection.h"

#include <algorithm>

#include "platform/core/SysUtils.h"

namespace kv {

KV_PUBLISHED(TCollectionItem) {}
KV_PUBLISHED(TCollection) {}
KV_PUBLISHED(TOwnedCollection) {}

// The item joins its collection at once, but Added and Changed wait for AfterConstruction because
// constructed_ is still false.
TCollectionItem::TCollectionItem(TCollection* collection) {
    SetCollection(collection);
}

// Leaving through RemoveItem takes the item out of items_, which is why the collection's
// destructor loop shrinks on each turn.
TCollectionItem::~TCollectionItem() {
    SetCollection(nullptr);
}

// The collection hears of a new item only now: during the constructors it is not complete.
void TCollectionItem::AfterConstruction() {
    constructed_ = true;
    if (collection_ == nullptr) return;
    collection_->Added(*this);
    collection_->Changed();
}

// collection_ itself is set and cleared by InsertItem and RemoveItem. A move between collections
// first removes the item from the old one, which reports Changed, and then inserts it into the new
// one.
void TCollectionItem::SetCollection(TCollection* collection) {
    if (collection == collection_) return;
    if (collection_ != nullptr) collection_->RemoveItem(this);
    if (collection != nullptr) {
        collection->InsertItem(this);
        if (constructed_) {
            collection->Added(*this);
            collection->Changed();
        }
    }
}

// PositionOf may renumber the items behind the known prefix.
int TCollectionItem::Index() const {
    return collection_ != nullptr ? static_cast<int>(collection_->PositionOf(this)) : -1;
}

// MoveItem raises EListError for an index outside 0..Count-1. Changed(true) passes nullptr to
// Update, meaning all items.
void TCollectionItem::SetIndex(int index) {
    if (collection_ == nullptr || index == Index()) return;
    collection_->MoveItem(this, index);
    Changed(true);
}

std::string TCollectionItem::GetNamePath() const {
    if (collection_ == nullptr) return ClassName();
    // For example "Grid1.Columns[2]", built from the collection's path.
    return collection_->GetNamePath() + "[" + IntToStr(Index()) + "]";
}

void TCollectionItem::Changed(bool allItems) {
    if (collection_ != nullptr && collection_->updateCount_ == 0)
        collection_->Update(allItems ? nullptr : this);
}

TPersistent* TCollectionItem::GetOwner() const {
    return collection_;
}

TCollection::TCollection(TClass itemClass) : itemClass_(itemClass) {
    if (itemClass_ == nullptr || !itemClass_->InheritsFrom(TCollectionItem::StaticClass()))
        throw EInvalidOperation("A collection needs a TCollectionItem class");
}

TCollection::~TCollection() {
    // Items leaving while the collection goes are no changes to report.
    updateCount_ = 1;
    while (!items_.empty())
        items_.back()->Free();
}

TCollectionItem* TCollection::Items(int index) const {
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + IntToStr(index) + ")");
    return items_[static_cast<std::size_t>(index)];
}

void TCollection::SetItem(int index, const TCollectionItem* source) {
    Items(index)->Assign(source);
}

TCollectionItem* TCollection::Add() {
    return itemClass_->CreateItem(this);
}

// Count is allowed here because Add grows the list first. With three items, Insert(3) adds a
// fourth at 3, and SetIndex(3) then does nothing.
TCollectionItem* TCollection::Insert(int index) {
    if (index < 0 || index > Count())
        throw EListError("List index out of bounds (" + IntToStr(index) + ")");
    TCollectionItem* item = Add();
    item->SetIndex(index);
    return item;
}

void TCollection::Delete(int index) {
    TCollectionItem* item = Items(index);
    Deleting(*item);
    item->Free();
}

void TCollection::Clear() {
    if (items_.empty()) return;
    // Deleting from the back inside one update bracket gives a single Changed at EndUpdate.
    BeginUpdate();
    try {
        while (!items_.empty())
            Delete(Count() - 1);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// Ids come from nextId_ and are never reused within a collection, so an id survives moves while an
// index does not.
TCollectionItem* TCollection::FindItemID(int id) const {
    for (TCollectionItem* item : items_)
        if (item->id_ == id) return item;
    return nullptr;
}

void TCollection::BeginUpdate() {
    ++updateCount_;
}

void TCollection::EndUpdate() {
    // The count never drops below zero, and Changed reports only once the count is back at zero.
    if (updateCount_ > 0) --updateCount_;
    Changed();
}

void TCollection::Assign(const TPersistent* source) {
    const auto* other = dynamic_cast<const TCollection*>(source);
    if (other == nullptr) return TPersistent::Assign(source);
    // Assigning to itself would clear the source, so it returns early.
    if (other == this) return;
    BeginUpdate();
    try {
        Clear();
        for (const TCollectionItem* item : other->items_)
            Add()->Assign(item);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

std::string TCollection::GetNamePath() const {
    const TPersistent* owner = GetOwner();
    if (owner == nullptr) return ClassName();
    const std::string ownerPath = owner->GetNamePath();
    if (ownerPath.empty()) return ClassName();
    auto* ownerObject = const_cast<TPersistent*>(owner);
    // Looks for the owner's class-typed property that holds this collection, for example
    // "Grid1.Columns". Without one, the class name is used.
    for (const TPropInfo* prop : GetPropList(ownerObject)) {
        if (prop->PropType()->Kind() == tkClass && GetObjectProp(ownerObject, prop) == this)
            return ownerPath + "." + prop->Name();
    }
    return ClassName();
}

void TCollection::Update(TCollectionItem* item) {
    (void)item;
}

void TCollection::Added(TCollectionItem& item) {
    (void)item;
}

void TCollection::Deleting(TCollectionItem& item) {
    (void)item;
}

void TCollection::Changed() {
    if (updateCount_ == 0) Update(nullptr);
}

void TCollection::InsertItem(TCollectionItem* item) {
    items_.push_back(item);
    item->collection_ = this;
    item->index_ = Count() - 1;
    // The appended item's index is exact, but numbered_ advances only when every earlier item was
    // already numbered. With three items and numbered_ 3 it becomes 4; with numbered_ 1 it stays
    // 1.
    if (numbered_ + 1 == items_.size()) numbered_ = items_.size();
    item->id_ = nextId_++;
}

void TCollection::RemoveItem(TCollectionItem* item) {
    // The item's index_ may be out of date, so its position is found without renumbering.
    const std::size_t at = StalePosition(item);
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(at));
    // Every item from at onward shifted down by one, so their index_ values are no longer sure.
    numbered_ = std::min(numbered_, at);
    item->collection_ = nullptr;
    item->index_ = -1;
    Changed();
}

void TCollection::MoveItem(TCollectionItem* item, int index) {
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + IntToStr(index) + ")");
    const int from = static_cast<int>(PositionOf(item));
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + index, item);
    // The items between the two places are numbered when next asked: moving items one by one
    // (a sorted insertion each time) does not number the rest each time.
    numbered_ = std::min(numbered_, static_cast<std::size_t>(std::min(from, index)));
}

void TCollection::ReorderItems(const std::vector<TCollectionItem*>& order) {
    const auto misfit = [this](const TCollectionItem* item) {
        return item == nullptr || item->collection_ != this;
    };
    // The size and membership checks come before renumbering. Renumbering makes each index_ exact
    // so it can serve as a seen slot: for the order [a, a, c], a's slot 0 is hit twice and the
    // call throws.
    if (order.size() != items_.size() || std::any_of(order.begin(), order.end(), misfit))
        throw EListError("The new order must hold each item of the collection once");
    Renumber(numbered_, items_.size());
    std::vector<bool> seen(order.size());
    for (const TCollectionItem* item : order) {
        const auto at = static_cast<std::size_t>(item->index_);
        if (seen[at]) throw EListError("The new order must hold each item of the collection once");
        seen[at] = true;
    }
    items_ = order;
    Renumber(0, items_.size());
}

// Where an item of this collection is, without numbering the items behind it: its number when
// that is sure, else the first or last place that may be out of date (removing from the front
// or the back), else a search.
std::size_t TCollection::StalePosition(const TCollectionItem* item) const {
    const auto number = static_cast<std::size_t>(item->index_);
    // Below numbered_ the stored number is exact.
    if (number < numbered_) return number;
    if (items_[numbered_] == item) return numbered_;
    if (items_.back() == item) return items_.size() - 1;
    const auto from = items_.begin() + static_cast<std::ptrdiff_t>(numbered_);
    return static_cast<std::size_t>(std::find(from, items_.end(), item) - items_.begin());
}

std::size_t TCollection::PositionOf(const TCollectionItem* item) {
    // The last item needs no renumbering, which keeps SetIndex on a freshly added item cheap.
    if (items_.back() == item) return items_.size() - 1;
    if (static_cast<std::size_t>(item->index_) >= numbered_) Renumber(numbered_, items_.size());
    return static_cast<std::size_t>(item->index_);
}

// Numbers the items from..to; when that reaches the end, all are numbered.
void TCollection::Renumber(std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i)
        items_[i]->index_ = static_cast<int>(i);
    // numbered_ grows only when the renumbered range joins the known prefix and reaches the end.
    if (from <= numbered_ && to == items_.size()) numbered_ = to;
}

TOwnedCollection::TOwnedCollection(TPersistent* owner, TClass itemClass)
    : TCollection(itemClass), owner_(owner) {}

}  // namespace kv
