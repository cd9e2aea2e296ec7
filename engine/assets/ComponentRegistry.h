#pragma once
// The component registry: for each component type name used in templates, a factory and the
// table of fields a template may set. Each folder registers its components in its own
// Register<Folder>Components() (UiComponents.cpp, LevelComponents.cpp, ...), called once at
// start-up and by test set-up; the type name is the class's kTypeName:
//
//   ComponentRegistry::Register<Image>()
//       .Field("sprite", &Image::sprite)
//       .Field("color", &Image::color)
//       .Field("raycastTarget", &Image::raycastTarget);
//
//   ComponentRegistry::Register<Button>()
//       .Ref("target", &Button::target)        // Ref<Node> or Ref<SomeComponent>
//       .Field("onClick", &Button::onClick);   // std::vector<Binding>
//
// Field kinds: values with a codec (FieldCodec.h: bool, int, float, string, glm vectors,
// colours, enums, lists of those; plain records through RecordField.h), references to a node or
// a component of the same template (Ref<T> and std::vector<Ref<T>>), button bindings
// (std::vector<Binding>), and custom fields read and written by code. A type may extend a
// registered base type ("BasePanel"): it then has the base's fields too.
#include "engine/assets/Binding.h"
#include "engine/assets/FieldCodec.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace engine {

enum class FieldKind {
    Value,     // read and written through a FieldCodec
    Ref,       // Ref<T>: {"node": path} or {"node": path, "component": "Type"}
    RefList,   // std::vector<Ref<T>>: an array of references
    Bindings,  // std::vector<Binding>: [{"target": path, "operation": name, "argument": value}]
    Custom,    // read and written by the type's own code
};

// Type-erased access to one field of a component.
class FieldAccess {
public:
    virtual ~FieldAccess() = default;
    // Value and binding fields: where the member lives.
    virtual void* Address(Component& owner) const = 0;
    const void* Address(const Component& owner) const { return Address(const_cast<Component&>(owner)); }
    // Reference fields: one slot for a Ref, one per element for a list.
    virtual std::size_t Count(const Component&) const { return 0; }
    virtual void Resize(Component&, std::size_t) const {}
    virtual Object* Get(const Component&, std::size_t) const { return nullptr; }
    // False when the target is not of the referenced type; the slot is then cleared.
    virtual bool Set(Component&, std::size_t, Object*) const { return false; }
    // What a reference to `node` without a component name means: the node itself for Ref<Node>,
    // else the node's first component of the referenced type.
    virtual Object* Pick(Node&) const { return nullptr; }
    // Custom fields.
    virtual bool ReadCustom(Component&, const FieldJson&, std::string&) const { return false; }
    virtual void WriteCustom(const Component&, FieldJson&) const {}
};

struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::Value;
    const FieldCodec* codec = nullptr;  // FieldKind::Value only
    std::unique_ptr<FieldAccess> access;
};

class ComponentType {
public:
    explicit ComponentType(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    std::unique_ptr<Component> Create() const { return factory_ ? factory_() : nullptr; }
    // This type's field, else its base type's.
    const FieldInfo* FindField(std::string_view name) const;
    // Base type fields first, then this type's, in registration order.
    std::vector<const FieldInfo*> AllFields() const;
    // Runs the AfterLoad hooks (base type first) once every field has been set.
    void AfterLoad(Component& component) const;

private:
    template <class T>
    friend class ComponentTypeBuilder;
    friend class ComponentRegistry;

    const ComponentType* Base() const;
    void AfterLoad(Component& component, int depth) const;

    std::string name_;
    std::string baseName_;
    std::function<std::unique_ptr<Component>()> factory_;
    std::vector<FieldInfo> fields_;
    std::function<void(Component&)> afterLoad_;
};

namespace detail {

template <class T, class M>
class MemberAccess final : public FieldAccess {
public:
    explicit MemberAccess(M T::*member) : member_(member) {}
    void* Address(Component& owner) const override { return &(static_cast<T&>(owner).*member_); }

private:
    M T::*member_;
};

template <class U>
Object* PickTarget(Node& node)
{
    if constexpr (std::is_same_v<U, Node>) {
        return &node;
    } else {
        return node.GetComponent<U>();
    }
}

template <class T, class U>
class RefAccess final : public FieldAccess {
public:
    explicit RefAccess(Ref<U> T::*member) : member_(member) {}
    void* Address(Component& owner) const override { return &(static_cast<T&>(owner).*member_); }
    std::size_t Count(const Component&) const override { return 1; }
    Object* Get(const Component& owner, std::size_t) const override { return (static_cast<const T&>(owner).*member_).Get(); }
    bool Set(Component& owner, std::size_t, Object* target) const override
    {
        U* typed = dynamic_cast<U*>(target);
        static_cast<T&>(owner).*member_ = typed;
        return typed != nullptr || target == nullptr;
    }
    Object* Pick(Node& node) const override { return PickTarget<U>(node); }

private:
    Ref<U> T::*member_;
};

template <class T, class U>
class RefListAccess final : public FieldAccess {
public:
    explicit RefListAccess(std::vector<Ref<U>> T::*member) : member_(member) {}
    void* Address(Component& owner) const override { return &(static_cast<T&>(owner).*member_); }
    std::size_t Count(const Component& owner) const override { return (static_cast<const T&>(owner).*member_).size(); }
    void Resize(Component& owner, std::size_t count) const override
    {
        auto& list = static_cast<T&>(owner).*member_;
        list.clear();
        list.resize(count);
    }
    Object* Get(const Component& owner, std::size_t index) const override
    {
        return (static_cast<const T&>(owner).*member_)[index].Get();
    }
    bool Set(Component& owner, std::size_t index, Object* target) const override
    {
        U* typed = dynamic_cast<U*>(target);
        (static_cast<T&>(owner).*member_)[index] = typed;
        return typed != nullptr || target == nullptr;
    }
    Object* Pick(Node& node) const override { return PickTarget<U>(node); }

private:
    std::vector<Ref<U>> T::*member_;
};

template <class T>
class CustomAccess final : public FieldAccess {
public:
    using Reader = std::function<bool(T&, const FieldJson&, std::string& error)>;
    using Writer = std::function<void(const T&, FieldJson&)>;
    CustomAccess(Reader read, Writer write) : read_(std::move(read)), write_(std::move(write)) {}
    void* Address(Component& owner) const override { return &owner; }
    bool ReadCustom(Component& owner, const FieldJson& in, std::string& error) const override
    {
        return read_(static_cast<T&>(owner), in, error);
    }
    void WriteCustom(const Component& owner, FieldJson& out) const override
    {
        if (write_) write_(static_cast<const T&>(owner), out);
    }

private:
    Reader read_;
    Writer write_;
};

template <class>
struct RefTarget {
    using Type = void;
};
template <class U>
struct RefTarget<Ref<U>> {
    using Type = U;
};
template <class>
struct RefListTarget {
    using Type = void;
};
template <class U, class A>
struct RefListTarget<std::vector<Ref<U>, A>> {
    using Type = U;
};

}  // namespace detail

// Returned by ComponentRegistry::Register; each call adds one field to the type's table.
template <class T>
class ComponentTypeBuilder {
public:
    explicit ComponentTypeBuilder(ComponentType& type) : type_(&type) {}

    // A value field with its default codec; Ref<U>, std::vector<Ref<U>> and
    // std::vector<Binding> members are recognised and registered with their own kind.
    template <class M, class C>
    ComponentTypeBuilder& Field(std::string name, M C::*member)
    {
        static_assert(std::is_base_of_v<C, T>, "the member must belong to the registered type or a base of it");
        M T::*own = member;
        using RefU = typename detail::RefTarget<M>::Type;
        using ListU = typename detail::RefListTarget<M>::Type;
        if constexpr (!std::is_void_v<RefU>) {
            Add(std::move(name), FieldKind::Ref, nullptr, std::make_unique<detail::RefAccess<T, RefU>>(own));
        } else if constexpr (!std::is_void_v<ListU>) {
            Add(std::move(name), FieldKind::RefList, nullptr, std::make_unique<detail::RefListAccess<T, ListU>>(own));
        } else if constexpr (std::is_same_v<M, std::vector<Binding>>) {
            Add(std::move(name), FieldKind::Bindings, nullptr, std::make_unique<detail::MemberAccess<T, M>>(own));
        } else {
            Add(std::move(name), FieldKind::Value, &DefaultCodec<M>(), std::make_unique<detail::MemberAccess<T, M>>(own));
        }
        return *this;
    }

    // A value field with an explicit codec (plain records: RecordCodec<R>()).
    template <class M, class C>
    ComponentTypeBuilder& Field(std::string name, M C::*member, const FieldCodec& codec)
    {
        static_assert(std::is_base_of_v<C, T>, "the member must belong to the registered type or a base of it");
        M T::*own = member;
        Add(std::move(name), FieldKind::Value, &codec, std::make_unique<detail::MemberAccess<T, M>>(own));
        return *this;
    }

    // References, spelled out where that reads better than Field.
    template <class M, class C>
    ComponentTypeBuilder& Ref(std::string name, M C::*member)
    {
        static_assert(
            !std::is_void_v<typename detail::RefTarget<M>::Type> || !std::is_void_v<typename detail::RefListTarget<M>::Type>,
            "Ref fields are engine::Ref<T> or std::vector<engine::Ref<T>>");
        return Field(std::move(name), member);
    }

    // A field that needs code: `read` returns false with a reason for input it cannot take.
    ComponentTypeBuilder& Custom(std::string name, typename detail::CustomAccess<T>::Reader read,
                                 typename detail::CustomAccess<T>::Writer write = {})
    {
        Add(std::move(name), FieldKind::Custom, nullptr,
            std::make_unique<detail::CustomAccess<T>>(std::move(read), std::move(write)));
        return *this;
    }

    // Called once the fields of a template or a clone are set, before Awake.
    ComponentTypeBuilder& AfterLoad(std::function<void(T&)> hook)
    {
        type_->afterLoad_ = [hook = std::move(hook)](Component& c) { hook(static_cast<T&>(c)); };
        return *this;
    }

    // The fields of the registered type `baseName` apply to this type too.
    ComponentTypeBuilder& Extends(std::string baseName)
    {
        type_->baseName_ = std::move(baseName);
        return *this;
    }

private:
    void Add(std::string name, FieldKind kind, const FieldCodec* codec, std::unique_ptr<FieldAccess> access)
    {
        for (FieldInfo& existing : type_->fields_) {
            if (existing.name == name) {
                existing.kind = kind;
                existing.codec = codec;
                existing.access = std::move(access);
                return;
            }
        }
        type_->fields_.push_back(FieldInfo{std::move(name), kind, codec, std::move(access)});
    }

    ComponentType* type_;
};

class ComponentRegistry {
public:
    // Registers T under its kTypeName.
    template <class T>
    static ComponentTypeBuilder<T> Register()
    {
        return Register<T>(std::string(T::kTypeName));
    }
    // Registers T under another name (a test's stand-in for an engine type).
    template <class T>
    static ComponentTypeBuilder<T> Register(std::string name)
    {
        static_assert(std::is_base_of_v<Component, T>, "registered types are components");
        static_assert(std::is_default_constructible_v<T>, "registered components need a default constructor");
        ComponentType& type = Declare(std::move(name), typeid(T));
        type.factory_ = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        return ComponentTypeBuilder<T>(type);
    }

    static const ComponentType* Find(std::string_view name);
    // The registered type of a live component: by its C++ type, else by its TypeName().
    static const ComponentType* TypeOf(const Component& component);
    static std::unique_ptr<Component> Create(std::string_view name);

    // The component's fields as JSON: {"type": name, field: value, ...}. References are written as
    // {"node": path} with the path relative to `relativeTo` when the target lies under it, else
    // the target's full scene path; bindings name their target the same way.
    static FieldJson WriteFields(const Component& component, const Node* relativeTo = nullptr);

private:
    // Registering a name twice replaces the first registration (a warning is logged).
    static ComponentType& Declare(std::string name, std::type_index cppType);
};

}  // namespace engine
