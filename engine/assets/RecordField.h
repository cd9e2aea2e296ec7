#pragma once
// Template codecs for plain records declared with ST_JSON_RECORD (and lists of them), for
// component fields that hold such a record:
//
//   ComponentRegistry::Register<ShelfColumn>()
//       .Field("cupboards", &ShelfColumn::cupboards, RecordCodec<std::vector<CupBoardData>>());
//
// Pulls in the JSON library: include it from the registering .cpp only.
#include "engine/assets/FieldCodec.h"
#include "engine/json/JsonCodec.h"

namespace engine {

template <class R>
const FieldCodec& RecordCodec()
{
    static const FieldCodec codec{
        [](const FieldJson& in, void* value, std::string& error) {
            json::ReadError reason;
            if (json::ReadValue(in, *static_cast<R*>(value), reason)) return true;
            error = reason.Text();
            return false;
        },
        [](FieldJson& out, const void* value) { json::WriteValue(out, *static_cast<const R*>(value)); },
        &CopyValue<R>,
    };
    return codec;
}

}  // namespace engine
