// The form-description reader: components, nesting, names and the loading state. Property
// values are set in FormReaderProps.cpp.
#include "platform/ui/FormReader.h"

#include <algorithm>
#include <unordered_set>

#include "platform/core/SysUtils.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FormResources.h"
#include "platform/ui/Forms.h"

namespace kv {

// Hears when a component the reader made goes, so that nothing touches it afterwards (a
// setter or a Loaded override may free components).
class TDescriptionReader::TWatcher : public TComponent {
public:
    // The watcher has no owner; the reader's destructor frees it explicitly after any abandoning
    // is done.
    TWatcher() : TComponent(nullptr) {}
    // Holds every component the reader made or adopted into the loading that has not been removed
    // since. The root is never in the set; Alive counts it separately.
    std::unordered_set<const TComponent*> alive;

protected:
    // Watch registers this object through FreeNotification, so each tracked component that is
    // removed arrives here with opRemove and leaves the set.
    void Notification(TComponent* component, TOperation operation) override {
        if (operation == opRemove) alive.erase(component);
        TComponent::Notification(component, operation);
    }
};

namespace {

std::string Quoted(const std::string& name) {
    return "'" + name + "'";
}

}  // namespace

// The reader takes the root by reference and does not own it; only components it creates are ever
// freed by it.
TDescriptionReader::TDescriptionReader(TComponent& root) : root_(root), watcher_(new TWatcher) {}

// When Finish was never reached (a parse, read or fixup error unwound past the caller), Abandon
// frees what this reader created and clears the loading states before the watcher goes.
TDescriptionReader::~TDescriptionReader() {
    if (!finished_) Abandon();
    watcher_->Free();
}

// Never returns: every caller relies on the throw to leave its function, for example after a
// failed class lookup.
void TDescriptionReader::Fail(int line, const std::string& message) const {
    throw EFormDescError(file_, line, message);
}

// Turns platform and standard exceptions from setters, constructors and SetParent into
// EFormDescError at the given line, prefixed with what when it is not empty. An EFormDescError
// passes through unchanged so the innermost line is kept; any other exception type propagates as
// thrown.
void TDescriptionReader::Guard(int line, const std::string& what,
                               const std::function<void()>& action) {
    try {
        action();
    } catch (const EFormDescError&) {
        throw;
    } catch (const Exception& error) {
        Fail(line, what.empty() ? error.Message() : what + ": " + error.Message());
    } catch (const std::exception& error) {
        Fail(line, what.empty() ? std::string(error.what()) : what + ": " + error.what());
    }
}

// The root counts as alive without being watched, because the reader's caller owns it for the
// whole read.
bool TDescriptionReader::Alive(const TComponent* component) const {
    return component == &root_ || watcher_->alive.contains(component);
}

// The root is skipped because it is the object being loaded, not one the reader may lose; every
// other component gets a free notification so Alive turns false once it is removed.
void TDescriptionReader::Watch(TComponent& component) {
    if (&component == &root_) return;
    watcher_->alive.insert(&component);
    component.FreeNotification(watcher_);
}

// The root's own name matches case-insensitively, but only when it has one, so an empty reference
// name never resolves to the root; otherwise the name is looked up among the root's owned
// components.
TComponent* TDescriptionReader::Lookup(std::string_view name) const {
    if (!root_.Name().empty() && SameText(root_.Name(), name)) return &root_;
    return root_.FindComponent(name);
}

// Fixups wait until the whole tree is read, so a reference may name a component declared further
// down the description.
void TDescriptionReader::Read(const TDescObject& description, const std::string& fileName) {
    file_ = fileName;
    ReadRoot(description);
    ResolveFixups();
}

// With a class chain, Read runs once per description on the same reader; the root is put into
// loaded_ only on the first pass, so it comes first in the Loaded order and its place is the first
// description's. csLoading stays set until Finish; only csReading ends here.
void TDescriptionReader::ReadRoot(const TDescObject& description) {
    if (!root_.InheritsFrom(description.className))
        Fail(description.line, "The description is of class " + description.className +
                                   ", not of " + root_.ClassName() + " or one of its ancestors");
    if (loaded_.empty()) {
        loaded_.push_back(&root_);
        places_[&root_] = {file_, description.line};
    }
    root_.IncludeState(csLoading);
    root_.IncludeState(csReading);
    SetRootName(description.name, description.line);
    for (const TDescProperty& property : description.properties)
        SetProperty(root_, root_, property);
    for (const TDescObject& child : description.children)
        ReadObject(child, root_, 1);
    root_.ExcludeState(csReading);
}

// A second form of the same class owned by the same owner gets a name of its own (name_1, ...),
// as the platform does.
void TDescriptionReader::SetRootName(const std::string& name, int line) {
    // An unchanged name is kept as is. Otherwise, with an owner that already has "Dlg", the loop
    // tries "Dlg_1", then "Dlg_2", and so on until FindComponent returns null; without an owner
    // the name is used unchanged.
    if (SameText(root_.Name(), name)) return;
    std::string unique = name;
    const TComponent* owner = root_.Owner();
    for (int n = 1; owner != nullptr && owner->FindComponent(unique) != nullptr; ++n)
        unique = name + "_" + IntToStr(n);
    Guard(line, "", [&] { root_.SetName(unique); });
}

// Before each property and each child, the component is checked again, since a setter or a nested
// read may have freed it; csReading is removed only from a component that still exists.
void TDescriptionReader::ReadObject(const TDescObject& description, TComponent& enclosing,
                                    int depth) {
    TComponent& component =
        description.inherited ? FindInherited(description) : CreateComponent(description);
    component.IncludeState(csReading);
    if (!description.inherited) Adopt(component, enclosing, description.line);
    for (const TDescProperty& property : description.properties) {
        if (!Alive(&component)) Fail(property.line, Quoted(description.name) + " was freed");
        SetProperty(component, component, property);
    }
    for (const TDescObject& child : description.children) {
        if (!Alive(&component)) Fail(child.line, Quoted(description.name) + " was freed");
        ReadObject(child, component, depth + 1);
    }
    if (Alive(&component)) component.ExcludeState(csReading);
}

// The class must be registered, be a component creatable by name and not be a form. The root owns
// the new component. It is tracked in created_ for Abandon, in loaded_ for the Loaded order and in
// places_ for error messages, and it is watched before SetName runs, so a name that fails still
// leaves it to be freed.
TComponent& TDescriptionReader::CreateComponent(const TDescObject& description) {
    const int line = description.line;
    const TClass cls = GetClass(description.className);
    if (cls == nullptr) Fail(line, "Class " + description.className + " not found");
    if (!cls->InheritsFrom(TComponent::StaticClass()) || !cls->CanCreateComponent())
        Fail(line, "Class " + cls->Name() + " is no component that can be created by name");
    if (cls->InheritsFrom(TCustomForm::StaticClass()))
        Fail(line, "A form (" + cls->Name() + ") cannot be nested in a description");
    TComponent* component = nullptr;
    Guard(line, "Creating " + Quoted(description.name),
          [&] { component = cls->CreateComponent(&root_); });
    created_.push_back(component);
    loaded_.push_back(component);
    places_[component] = {file_, line};
    Watch(*component);
    component->IncludeState(csLoading);
    Guard(line, "", [&] { component->SetName(description.name); });
    return *component;
}

// The class must match by name exactly; a descendant of the described class is refused.
TComponent& TDescriptionReader::FindInherited(const TDescObject& description) {
    TComponent* component = root_.FindComponent(description.name);
    if (component == nullptr)
        Fail(description.line,
             "Inherited component " + Quoted(description.name) + " not found in the ancestor");
    if (!component->ClassNameIs(description.className))
        Fail(description.line, "Inherited component " + Quoted(description.name) + " is a " +
                                   component->ClassName() + ", not a " + description.className);
    // A component the form made in code joins the loading like the others.
    if (!Alive(component)) {
        // Components from an earlier description in the chain are already alive and so are not
        // added twice.
        loaded_.push_back(component);
        places_[component] = {file_, description.line};
        Watch(*component);
        component->IncludeState(csLoading);
    }
    return *component;
}

// Controls need a windowed enclosing component and become its children. Other components at the
// top level stay merely owned by the root; nested deeper, they must implement IChildComponent.
void TDescriptionReader::Adopt(TComponent& child, TComponent& enclosing, int line) {
    if (auto* control = dynamic_cast<TControl*>(&child)) {
        auto* parent = dynamic_cast<TWinControl*>(&enclosing);
        if (parent == nullptr)
            Fail(line, "Control " + Quoted(child.Name()) + " cannot be placed in " +
                           Quoted(enclosing.Name()) + ": a " + enclosing.ClassName() +
                           " holds no controls");
        Guard(line, "", [&] { control->SetParent(parent); });
        return;
    }
    if (&enclosing == &root_) return;
    auto* nested = dynamic_cast<IChildComponent*>(&child);
    if (nested == nullptr)
        Fail(line, "A " + child.ClassName() + " cannot be nested in " + Quoted(enclosing.Name()));
    Guard(line, "", [&] { nested->SetParentComponent(&enclosing); });
}

// The queue is swapped out first, so a fixup queued while these run stays in fixups_ and is not
// visited by this loop. A fixup whose holder was freed is dropped; a name that resolves to nothing
// is an error.
void TDescriptionReader::ResolveFixups() {
    std::vector<TFixup> pending;
    pending.swap(fixups_);
    for (const TFixup& fixup : pending) {
        if (!Alive(fixup.holder)) continue;
        TComponent* component = Lookup(fixup.name);
        if (component == nullptr)
            Fail(fixup.line, fixup.what + ": component " + Quoted(fixup.name) + " not found");
        Guard(fixup.line, fixup.what, [&] { SetObjectProp(fixup.target, fixup.prop, component); });
    }
}

// finished_ is set first so the destructor does not abandon the components even when a Loaded
// fails. Every component still alive gets Loaded in loaded_ order, root first; only the first
// std::exception is kept, the rest of the components still run and leave csLoading, and the first
// error is raised afterwards at its component's place.
void TDescriptionReader::Finish() {
    finished_ = true;
    std::string firstError;
    TPlace errorPlace{file_, 0};
    // Loaded may free components; walk a copy and skip the gone ones.
    const std::vector<TComponent*> order = loaded_;
    for (TComponent* component : order) {
        if (!Alive(component)) continue;
        component->ExcludeState(csReading);
        try {
            component->Loaded();
        } catch (const std::exception& error) {
            if (firstError.empty()) {
                firstError = component->Name() + ": " + error.what();
                errorPlace = places_[component];
            }
        }
        if (Alive(component)) component->ExcludeState(csLoading);
    }
    if (!firstError.empty()) throw EFormDescError(errorPlace.file, errorPlace.line, firstError);
}

// The components this reader made go again (children before parents: a windowed control frees
// its children itself, the watcher then forgets them); the others leave the loading state.
void TDescriptionReader::Abandon() noexcept {
    // Reverse creation order reaches children before their parents; a parent already freed
    // together with its children is skipped through Alive.
    for (auto it = created_.rbegin(); it != created_.rend(); ++it) {
        if (!Alive(*it)) continue;
        try {
            (*it)->Free();
        } catch (...) {
            // Freeing does not raise in this layer; a component that does stays with its owner.
        }
    }
    // loaded_ also holds the root and inherited components, which stay in place and only leave the
    // loading states.
    for (TComponent* component : loaded_) {
        if (!Alive(component)) continue;
        component->ExcludeState(csReading);
        component->ExcludeState(csLoading);
    }
}

// If parsing or reading throws, the reader's destructor abandons the partial load; Finish runs
// only after a complete read.
void ReadComponentDescription(TComponent& root, std::string_view text, std::string_view fileName) {
    const std::string file(fileName);
    const TDescObject description = ParseFormDescription(text, file);
    TDescriptionReader reader(root);
    reader.Read(description, file);
    reader.Finish();
}

// The chain runs from the form's class up to, but not including, TForm or TCustomForm, and is then
// reversed so ancestors come first. For TMyDlg derived from TBaseDlg derived from TForm it is
// [TBaseDlg, TMyDlg]. Classes without a description are skipped, so the first one found must not
// start with 'inherited' and each later one must. One reader serves all descriptions, so an
// ancestor's components are found as inherited, and Finish runs once at the end.
bool LoadFormDescriptions(TCustomForm& form) {
    std::vector<TClass> chain;
    for (TClass cls = form.ClassType();
         cls != nullptr && cls != TForm::StaticClass() && cls != TCustomForm::StaticClass();
         cls = cls->Parent())
        chain.push_back(cls);
    std::reverse(chain.begin(), chain.end());
    std::vector<TParsedFormDescription> texts;
    for (TClass cls : chain)
        if (auto text = FindParsedFormDescription(cls->Name())) texts.push_back(std::move(*text));
    if (texts.empty()) return false;
    TDescriptionReader reader(form);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const TDescObject& description = *texts[i].Object;
        const auto fail = [&](const std::string& message) {
            throw EFormDescError(texts[i].FileName, description.line, message);
        };
        if (!SameText(description.className, texts[i].ClassName))
            fail("The description is of class " + description.className + ", registered as " +
                 texts[i].ClassName);
        if (i == 0 && description.inherited)
            fail("'inherited " + description.name + "': no ancestor of " + description.className +
                 " has a description");
        if (i > 0 && !description.inherited)
            fail("The description of " + description.className +
                 " must start with 'inherited': its ancestor " + texts[i - 1].ClassName +
                 " has a description");
        reader.Read(description, texts[i].FileName);
    }
    reader.Finish();
    return true;
}

namespace {

// Installs the loader during static initialisation of this unit; TCustomForm::AfterConstruction
// calls whatever loader is set at that moment.
[[maybe_unused]] const bool kLoaderInstalled = [] {
    SetFormDescriptionLoader(&LoadFormDescriptions);
    return true;
}();

}  // namespace

}  // namespace kv
