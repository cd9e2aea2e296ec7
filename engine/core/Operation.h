#pragma once
// Named operations: the per-class table through which buttons, host callbacks and
// SendMessageUpwards reach a component by name. A class lists its operations once:
//
//   const OperationTable& Operations() const override
//   {
//       static const OperationTable table{&BasePanel::Table(), {
//           Op<&LevelPanel::ClickHammerEvent>("ClickHammerEvent"),
//           Op<&LevelPanel::CheckAdTime>("CheckAdTime"),
//       }};
//       return table;
//   }
//
// A method may take nothing, a bool, an int, a float, a text or the raw `Value`.
#include "engine/core/Value.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Component;

struct Operation {
    std::string_view name;
    void (*call)(Component& self, const Value& argument) = nullptr;
};

class OperationTable {
public:
    OperationTable() = default;
    OperationTable(std::initializer_list<Operation> operations) : operations_(operations) {}
    OperationTable(const OperationTable* base, std::initializer_list<Operation> operations) : operations_(operations), base_(base)
    {
    }

    // The operation of this class, else of its base classes; null when nobody has it.
    const Operation* Find(std::string_view name) const
    {
        for (const Operation& op : operations_) {
            if (op.name == name) return &op;
        }
        return base_ ? base_->Find(name) : nullptr;
    }

private:
    std::vector<Operation> operations_;
    const OperationTable* base_ = nullptr;
};

namespace detail {

template <class>
struct MethodTraits;
template <class C>
struct MethodTraits<void (C::*)()> {
    using Class = C;
    using Arg = void;
};
template <class C, class A>
struct MethodTraits<void (C::*)(A)> {
    using Class = C;
    using Arg = std::remove_cvref_t<A>;
};

template <class A>
A Convert(const Value& v)
{
    if constexpr (std::is_same_v<A, Value>) {
        return v;
    } else if constexpr (std::is_same_v<A, bool>) {
        return v.AsBool();
    } else if constexpr (std::is_same_v<A, int>) {
        return v.AsInt();
    } else if constexpr (std::is_same_v<A, float>) {
        return v.AsFloat();
    } else {
        static_assert(std::is_same_v<A, std::string>, "operation argument must be bool, int, float, std::string or Value");
        return v.AsString();
    }
}

}  // namespace detail

template <auto Method>
Operation Op(std::string_view name)
{
    using Traits = detail::MethodTraits<decltype(Method)>;
    using Class = typename Traits::Class;
    using Arg = typename Traits::Arg;
    return Operation{name, [](Component& self, const Value& argument) {
                         auto& object = static_cast<Class&>(self);
                         if constexpr (std::is_void_v<Arg>) {
                             (void)argument;
                             (object.*Method)();
                         } else {
                             (object.*Method)(detail::Convert<Arg>(argument));
                         }
                     }};
}

}  // namespace engine
