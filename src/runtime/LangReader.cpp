/*
 * Opens language packages and writes them into components. Parse or Load fills a TLangDocument,
 * and Checked either raises or indexes the first element of each name. TLangReader::ReadComponent
 * walks a component tree, and for each matching element a reader from TReaderFactory dispatches
 * the attributes. ApplyAttribute resolves each attribute name as a property path through objects,
 * collections, list views, registered tree views and string lists. Tree views are reached only
 * through accesses registered with RegisterLangTreeView.
 */
#include "src/runtime/LangReader.h"

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Collection.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ListView.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/wwDBComb.h"
#include "src/runtime/LangCommon.h"

namespace kv {

// ---------------------------------------------------------------------------------------------
// TLangDocument

std::shared_ptr<TLangDocument> TLangDocument::Parse(std::string_view text,
                                                    const std::string& source) {
    auto document = std::make_shared<TLangDocument>();
    // The document is loaded in place inside the shared object, since an xml_document cannot be
    // copied out.
    const auto result = document->document_.load_buffer(text.data(), text.size());
    return Checked(std::move(document), result, source);
}

std::shared_ptr<TLangDocument> TLangDocument::Load(const std::string& fileName) {
    auto document = std::make_shared<TLangDocument>();
    const auto result = document->document_.load_file(fileName.c_str());
    return Checked(std::move(document), result, fileName);
}

std::shared_ptr<TLangDocument> TLangDocument::Checked(std::shared_ptr<TLangDocument> document,
                                                      const pugi::xml_parse_result& result,
                                                      const std::string& source) {
    if (!result) {
        std::string reason = result.description();
        // A missing or unreadable file has no meaningful offset, so the character position is
        // added only for parse errors.
        if (result.status != pugi::status_file_not_found && result.status != pugi::status_io_error)
            reason += " (at character " + std::to_string(result.offset) + ")";
        throw LanguageControllerError("Language package " + source + ": " + reason);
    }
    document->Index();
    return document;
}

void TLangDocument::Index() {
    // An explicit stack instead of recursion; children are pushed in reverse so the first child is
    // popped next, giving document order. For <F><A><B/></A><B/></F>, the B inside A is found
    // first and try_emplace keeps it.
    std::vector<pugi::xml_node> pending{document_.document_element()};
    // Depth first, in document order: the first element of a name is the one "//name" selects.
    while (!pending.empty()) {
        const pugi::xml_node node = pending.back();
        pending.pop_back();
        if (node.type() != pugi::node_element) continue;
        firstByName_.try_emplace(node.name(), node);
        std::vector<pugi::xml_node> children;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
            if (child.type() == pugi::node_element) children.push_back(child);
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

pugi::xml_node TLangDocument::Find(const std::string& name) const {
    const auto found = firstByName_.find(name);
    return found == firstByName_.end() ? pugi::xml_node() : found->second;
}

KV_PUBLISHED(TLangNode) {}

// ---------------------------------------------------------------------------------------------
// Tree views

namespace {

// A function-local registry, created on first use; the order of registration decides which access
// wins.
std::vector<TLangTreeAccess>& TreeViews() {
    static std::vector<TLangTreeAccess> views;
    return views;
}

// The first registered access whose tree (or node) class the object inherits from is used; an
// access without that class is passed over.
const TLangTreeAccess* TreeAccessOf(TObject* object, bool node) {
    for (const TLangTreeAccess& access : TreeViews()) {
        const TClass cls = node ? access.nodeClass : access.treeClass;
        if (cls != nullptr && object->InheritsFrom(cls)) return &access;
    }
    return nullptr;
}

}  // namespace

void RegisterLangTreeView(TLangTreeAccess access) {
    TreeViews().push_back(std::move(access));
}

// ---------------------------------------------------------------------------------------------
// TComponentRead

namespace {

// One step of a path into an indexed part ("Items_2", "Columns_1"); none when the target has
// no such part.
TObject* StepInto(TObject* target, const std::string& name, int index) {
    // A collection is indexed whatever the name, so "Items_2" and "Columns_2" reach the same
    // element. A list view gives items for "Items" and columns for any other name, and a
    // registered tree only answers "Items". Any other object ignores the index and reads the
    // property by name. Each index is checked against Count.
    const bool items = SameText(name, "Items");
    if (auto* collection = dynamic_cast<TCollection*>(target))
        return index < collection->Count() ? collection->Items(index) : nullptr;
    if (auto* listView = dynamic_cast<TCustomListView*>(target)) {
        if (items)
            return index < listView->Items()->Count() ? listView->Items()->Item(index) : nullptr;
        return index < listView->Columns()->Count() ? listView->Columns()->Items(index) : nullptr;
    }
    if (const TLangTreeAccess* tree = TreeAccessOf(target, false))
        return items ? tree->node(target, index) : nullptr;
    return GetClassProp(target, name);
}

// Sets line index of lines, appending empty lines while it lies beyond the last.
void SetLine(TStrings& lines, int index, const std::string& value) {
    if (index < 0 || index > kMaxLangIndex) return;
    lines.BeginUpdate();
    while (lines.Count() <= index)
        lines.Add("");
    lines.SetStrings(index, value);
    lines.EndUpdate();
}

}  // namespace

TComponentRead::TComponentRead(TPersistent* component, pugi::xml_node node)
    : component_(component), node_(node) {}

// A linear walk counting positions; an index out of range, including a negative one, reads
// nothing.
void TComponentRead::ReadAttribute(int index) {
    int position = 0;
    for (pugi::xml_attribute attribute : node_.attributes())
        if (position++ == index) return Dispatch(attribute);
}

// Names compare exactly, with case; the first attribute of that name is read.
void TComponentRead::ReadAttribute(std::string_view name) {
    for (pugi::xml_attribute attribute : node_.attributes())
        if (name == attribute.name()) return Dispatch(attribute);
}

void TComponentRead::ReadAll() {
    // Attributes are walked directly: by index each one would be a walk of its own.
    for (pugi::xml_attribute attribute : node_.attributes())
        Dispatch(attribute);
}

void TComponentRead::Dispatch(pugi::xml_attribute attribute) {
    // A set handler replaces ApplyAttribute completely; it is not called as well.
    if (OnReadAttribute)
        OnReadAttribute(attribute);
    else
        ApplyAttribute(attribute);
}

// Trace for "Columns_1.Caption" on a list view: the part "Columns_1" splits into Columns and 1 and
// steps into column 1. The final part "Caption" has no index, so the column's Caption is set by
// TrySetPropPath.
void TComponentRead::ApplyAttribute(pugi::xml_attribute attribute) {
    const std::string value = attribute.value();
    if (value.size() > kMaxLangValueLength || component_ == nullptr) return;
    TObject* target = component_;
    std::string rest = attribute.name();
    std::string finalPart = rest;
    while (rest.find('.') != std::string::npos) {
        const auto dot = rest.find('.');
        const std::string part = Trim(rest.substr(0, dot));
        rest.erase(0, dot + 1);
        // A trailing dot, as in "Caption.", ends the walk with the part before it as the final
        // name.
        if (Trim(rest).empty()) {  // "Caption." names Caption
            finalPart = part;
            break;
        }
        std::string name;
        int index = -1;
        SplitIndexedName(part, name, index);
        // A part without "_" is an object property. A part with "_" must split into Items or
        // Columns and a number, otherwise the whole attribute is skipped.
        if (part.find('_') == std::string::npos) {
            target = GetClassProp(target, part);
        } else {
            // Only items and columns are stepped into by index; anything else names nothing.
            if (index < 0 || (!SameText(name, "Items") && !SameText(name, "Columns"))) return;
            target = StepInto(target, name, index);
        }
        if (target == nullptr) return;
        finalPart = rest;
    }
    std::string name;
    int index = -1;
    SplitIndexedName(finalPart, name, index);
    if (index >= 0 && dynamic_cast<TStrings*>(target) == nullptr) {
        target = GetClassProp(target, name);
        if (target == nullptr) return;
    }
    // SetLine drops index -1, so a string list takes values only through an indexed name.
    if (auto* lines = dynamic_cast<TStrings*>(target)) return SetLine(*lines, index, value);
    try {
        // A list item's caption and a tree node's text go through their own setters. An exception
        // from either is swallowed, and the general setter below is then not tried.
        if (auto* item = dynamic_cast<TListItem*>(target);
            item != nullptr && SameText(name, "Caption"))
            return item->SetCaption(value);
        if (const TLangTreeAccess* tree = TreeAccessOf(target, true);
            tree != nullptr && SameText(name, "Text"))
            return tree->setText(target, value);
    } catch (const std::exception&) {
        return;  // a value the item refused
    }
    // Any other final name is written through the general property path; a refusal is ignored.
    TrySetPropPath(target, name, value);
}

void TCustomComboBoxRead::ReadAll() {
    auto* combo = dynamic_cast<TCustomComboBox*>(GetComponent());
    // The selection is saved before the attributes are applied, because new items lose it. It is
    // restored only while still in range: index 4 with 3 new items becomes -1.
    const int itemIndex = combo != nullptr ? combo->ItemIndex() : -1;
    TComponentRead::ReadAll();
    if (combo == nullptr) return;
    try {
        combo->SetItemIndex(itemIndex < combo->Items()->Count() ? itemIndex : -1);
    } catch (const std::exception&) {
        // the combo box keeps what it has
    }
}

std::unique_ptr<ILangRead> TReaderFactory::CreateReader(TPersistent* component,
                                                        pugi::xml_node node) {
    // The most specific combo class is tested first, then any combo box, then the general reader.
    if (dynamic_cast<TwwDBCustomComboBox*>(component) != nullptr)
        return std::make_unique<TwwDBCustomComboBoxRead>(component, node);
    if (dynamic_cast<TCustomComboBox*>(component) != nullptr)
        return std::make_unique<TCustomComboBoxRead>(component, node);
    return std::make_unique<TComponentRead>(component, node);
}

// ---------------------------------------------------------------------------------------------
// TLangReader

TLangReader::TLangReader(std::shared_ptr<TLangDocument> document)
    : document_(std::move(document)), excludeList_(std::make_unique<TStringList>()) {}

TLangReader::~TLangReader() = default;

// A linear scan; both sides are trimmed and compared without regard to letter case.
bool TLangReader::Excluded(const std::string& name) const {
    const std::string wanted = Trim(name);
    for (int i = 0; i < excludeList_->Count(); ++i)
        if (SameText(Trim(excludeList_->Strings(i)), wanted)) return true;
    return false;
}

void TLangReader::Load(TComponent* component, pugi::xml_node node) {
    // The node wrapper lives only during this call, so an event handler must not keep the pointer
    // it is handed.
    TLangNode xmlNode(node);
    DoBeforeLoadComponent(component, &xmlNode);
    TReaderFactory::CreateReader(component, node)->ReadAll();
    DoAfterLoadComponent(component, &xmlNode);
}

void TLangReader::ReadComponent(TComponent* component) {
    if (component == nullptr || document_ == nullptr) return;
    // A form first takes the document element's attributes; if an element also bears its name,
    // that element is applied afterwards as well.
    if (dynamic_cast<TCustomForm*>(component) != nullptr && document_->DocumentElement())
        Load(component, document_->DocumentElement());
    const std::string& name = component->Name();
    if (!name.empty() && !Excluded(name)) {
        if (const pugi::xml_node node = document_->Find(name)) Load(component, node);
    }
    // A handler may add components; the count is read on every round.
    for (int i = 0; i < component->ComponentCount(); ++i)
        ReadComponent(component->Components(i));
}

void TLangReader::DoAfterLoadComponent(TComponent* component, TObject* node) {
    OnAfterLoadComponent(component, node);
}

void TLangReader::DoBeforeLoadComponent(TComponent* component, TObject* node) {
    OnBeforeLoadComponent(component, node);
}

KV_PUBLISHED(TLangReader) {}

}  // namespace kv
