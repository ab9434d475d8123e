// LangReader: writes a language package into components. The package's document element
// carries the values of the form itself; an element named after a component (the first of that
// name anywhere in the document) carries the values of that component, one attribute per
// property path (LangCommon.h). A component reader (ILangRead) applies one element's
// attributes to one component; TReaderFactory picks the reader class; TLangReader walks a
// component and everything it owns.
#pragma once

#include <functional>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/Classes.h"

namespace kv {

// The error of the language unit: a package that cannot be opened or read.
KV_DECLARE_EXCEPTION(LanguageControllerError, Exception);

// An opened package: the parsed document and the first element of each name (what "//name"
// selects), looked up once instead of one search per component.
class TLangDocument {
public:
    // Raises LanguageControllerError naming source with the parser's reason when the text is
    // no well-formed document with a document element.
    static std::shared_ptr<TLangDocument> Parse(std::string_view text, const std::string& source);
    static std::shared_ptr<TLangDocument> Load(const std::string& fileName);

    const pugi::xml_document& Document() const { return document_; }
    pugi::xml_node DocumentElement() const { return document_.document_element(); }
    // The first element named name in document order; an empty node when none.
    pugi::xml_node Find(const std::string& name) const;

private:
    static std::shared_ptr<TLangDocument> Checked(std::shared_ptr<TLangDocument> document,
                                                  const pugi::xml_parse_result& result,
                                                  const std::string& source);
    void Index();

    pugi::xml_document document_;
    std::unordered_map<std::string, pugi::xml_node> firstByName_;
};

// The XML node handed to the load-component events.
class TLangNode : public TObject {
    KV_CLASS(TLangNode, TObject)
public:
    explicit TLangNode(pugi::xml_node node) : Node(node) {}
    pugi::xml_node Node;
};

KV_EVENT(TLoadComponentEvent, void(TComponent* xComponent, TObject* xComponentNode));

// A component reader: one element's attributes into one component (or persistent).
class ILangRead {
public:
    virtual ~ILangRead() = default;
    virtual TPersistent* GetComponent() const = 0;
    virtual pugi::xml_node GetNode() const = 0;
    virtual void SetComponent(TPersistent* component) = 0;
    virtual void SetNode(pugi::xml_node node) = 0;
    virtual void ReadAttribute(int index) = 0;
    virtual void ReadAttribute(std::string_view name) = 0;
    virtual void ReadAll() = 0;
};

class TComponentRead : public ILangRead {
public:
    TComponentRead(TPersistent* component, pugi::xml_node node);

    TPersistent* GetComponent() const override { return component_; }
    pugi::xml_node GetNode() const override { return node_; }
    void SetComponent(TPersistent* component) override { component_ = component; }
    void SetNode(pugi::xml_node node) override { node_ = node; }
    // The attribute by position or by name; nothing when there is none. OnReadAttribute, when
    // set, takes it in place of ApplyAttribute.
    void ReadAttribute(int index) override;
    void ReadAttribute(std::string_view name) override;
    // Every attribute, in document order.
    void ReadAll() override;

    std::function<void(pugi::xml_attribute)> OnReadAttribute;

protected:
    // Writes one attribute: name = property path, value = text. Paths that name nothing,
    // indexes out of range, values a property refuses and over-long values are skipped.
    virtual void ApplyAttribute(pugi::xml_attribute attribute);

private:
    void Dispatch(pugi::xml_attribute attribute);

    TPersistent* component_;
    pugi::xml_node node_;
};

// Combo boxes: replacing the items would lose the selection, so it is put back afterwards.
class TCustomComboBoxRead : public TComponentRead {
public:
    using TComponentRead::TComponentRead;
    void ReadAll() override;
};

class TwwDBCustomComboBoxRead : public TCustomComboBoxRead {
public:
    using TCustomComboBoxRead::TCustomComboBoxRead;
};

class TReaderFactory {
public:
    static std::unique_ptr<ILangRead> CreateReader(TPersistent* component, pugi::xml_node node);
};

// Tree views live outside the platform's control set; a widget library that has one tells the
// reader how to reach node index of a tree ("Items_3" in a path) and how to set a node's
// "Text".
struct TLangTreeAccess {
    TClass treeClass = nullptr;
    TClass nodeClass = nullptr;
    std::function<TPersistent*(TObject* tree, int index)> node;  // none when out of range
    std::function<void(TObject* node, const std::string& text)> setText;
};
void RegisterLangTreeView(TLangTreeAccess access);

// Writes a package's values into a component and everything it owns.
class TLangReader : public TObject {
    KV_CLASS(TLangReader, TObject)
public:
    explicit TLangReader(std::shared_ptr<TLangDocument> document);
    ~TLangReader() override;

    // The form (or data module) takes the document element's attributes, every named
    // component not excluded the attributes of its element; then every owned component in
    // order.
    virtual void ReadComponent(TComponent* component);

    // Names of components left alone (letter case and surrounding blanks ignored).
    TStringList* ExcludeList() const { return excludeList_.get(); }
    const std::shared_ptr<TLangDocument>& Document() const { return document_; }
    TLoadComponentEvent OnBeforeLoadComponent;
    TLoadComponentEvent OnAfterLoadComponent;

protected:
    virtual void DoAfterLoadComponent(TComponent* component, TObject* node);
    virtual void DoBeforeLoadComponent(TComponent* component, TObject* node);

private:
    bool Excluded(const std::string& name) const;
    void Load(TComponent* component, pugi::xml_node node);

    std::shared_ptr<TLangDocument> document_;
    std::unique_ptr<TStringList> excludeList_;
};

}  // namespace kv
