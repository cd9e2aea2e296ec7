#pragma once
// Declares which fields of a plain record travel as JSON, in declaration order.
// Light on purpose: no JSON library here, so record headers stay cheap to include.
// The reading and writing live in engine/json/JsonCodec.h.
//
//   struct PropData { PropType type = PropType::HAMMER; int propnum = 0; };
//   ST_JSON_RECORD(PropData, type, propnum)
//
// Use the macro at namespace scope, in the record's own namespace (it is found by
// argument-dependent lookup). Variants:
//   ST_JSON_RECORD              key = field name
//   ST_JSON_RECORD_LENIENT      key = field name; reading also accepts "_" + field name
//   ST_JSON_RECORD_UNDERSCORED  key = "_" + field name; reading also accepts the bare name

#include <type_traits>

// One macro call per argument (up to 256 arguments), the usual __VA_OPT__ rescanning trick.
#define ST_JSON_PARENS ()
#define ST_JSON_EXPAND(...) ST_JSON_EXPAND4(ST_JSON_EXPAND4(ST_JSON_EXPAND4(ST_JSON_EXPAND4(__VA_ARGS__))))
#define ST_JSON_EXPAND4(...) ST_JSON_EXPAND3(ST_JSON_EXPAND3(ST_JSON_EXPAND3(ST_JSON_EXPAND3(__VA_ARGS__))))
#define ST_JSON_EXPAND3(...) ST_JSON_EXPAND2(ST_JSON_EXPAND2(ST_JSON_EXPAND2(ST_JSON_EXPAND2(__VA_ARGS__))))
#define ST_JSON_EXPAND2(...) ST_JSON_EXPAND1(ST_JSON_EXPAND1(ST_JSON_EXPAND1(ST_JSON_EXPAND1(__VA_ARGS__))))
#define ST_JSON_EXPAND1(...) __VA_ARGS__
#define ST_JSON_FOR_EACH(macro, ...) __VA_OPT__(ST_JSON_EXPAND(ST_JSON_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define ST_JSON_FOR_EACH_STEP(macro, first, ...) \
    macro(first) __VA_OPT__(ST_JSON_FOR_EACH_AGAIN ST_JSON_PARENS(macro, __VA_ARGS__))
#define ST_JSON_FOR_EACH_AGAIN() ST_JSON_FOR_EACH_STEP

#define ST_JSON_VISIT_PLAIN(field) stJsonVisit(#field, "", stJsonSelf.field);
#define ST_JSON_VISIT_LENIENT(field) stJsonVisit(#field, "_" #field, stJsonSelf.field);
#define ST_JSON_VISIT_UNDERSCORED(field) stJsonVisit("_" #field, #field, stJsonSelf.field);

// Defines StJsonFields(record, visit): calls visit(key, alternateKey, member) for every
// listed field in order. Works for const and non-const records alike.
#define ST_JSON_RECORD_WITH(visitMacro, Type, ...)                 \
    template <class StJsonSelf, class StJsonVisitor>               \
    requires std::is_same_v<std::remove_const_t<StJsonSelf>, Type> \
    inline void StJsonFields(StJsonSelf& stJsonSelf, StJsonVisitor&& stJsonVisit) { ST_JSON_FOR_EACH(visitMacro, __VA_ARGS__) }

#define ST_JSON_RECORD(Type, ...) ST_JSON_RECORD_WITH(ST_JSON_VISIT_PLAIN, Type, __VA_ARGS__)
#define ST_JSON_RECORD_LENIENT(Type, ...) ST_JSON_RECORD_WITH(ST_JSON_VISIT_LENIENT, Type, __VA_ARGS__)
#define ST_JSON_RECORD_UNDERSCORED(Type, ...) ST_JSON_RECORD_WITH(ST_JSON_VISIT_UNDERSCORED, Type, __VA_ARGS__)
