/*
 * Turns the save record into a .NET binary stream and back, by two routes. The direct route in
 * savestream is used for saving and tried first for loading; the graph route goes through an
 * nrbf::Graph and takes over when the direct reader declines. On the graph route GraphBuilder
 * turns records into numbered objects, and GraphMapper walks such objects back into records,
 * throwing an error that names the value at fault. Both work from the same field tables, built
 * from the lists in GameDataFields.h, so member order and types are decided in one place.
 */
#include "game/data/GameDataSerializer.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <variant>

#include "engine/nrbf/Reader.h"
#include "engine/nrbf/Writer.h"
#include "game/data/GameDataFields.h"
#include "game/data/SaveStream.h"

namespace game {

namespace nrbf = engine::nrbf;

namespace {

// Plain int members are declared as Int32 in the stream and read back as such, so another width
// would not match the format.
static_assert(sizeof(int) == 4, "record fields are .NET Int32");

// A pointer to a member of any type a record can save. The order of the alternatives matters,
// because TypeOf switches on their index.
template <class C>
using FieldPtr = std::variant<int C::*, std::int64_t C::*, float C::*, double C::*, bool C::*, NetString C::*,
                              UnlockType C::*>;

// One saved member: its name in the stream and where it lives in the record. The name views a
// string literal made by the macro, so it stays valid for the whole run.
template <class C>
struct Field {
    std::string_view name;
    FieldPtr<C> ptr;
};

// The pointer is taken from the class that declares the member; one to a base's member converts to
// a pointer into the derived record.
#define THRONG_FIELD(n, C) {#n, &C::n},
const Field<UserData> kUserFields[] = {THRONG_USER_FIELDS(THRONG_FIELD)};
const Field<StageSaveData> kStageFields[] = {THRONG_STAGE_FIELDS(THRONG_FIELD)};
#undef THRONG_FIELD

// The longest array .NET makes, and so the largest list capacity.
constexpr std::int64_t kMaxArrayLength = 0x7fefffff;

// Stops before the assembly part of the name, so MapList can recognise the list whichever assembly
// the stream gives for its element.
constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1[[StageSaveData";

const std::string& Library() {
    static const std::string library(GameDataSerializer::kLibrary);
    return library;
}

// The case numbers are positions in FieldPtr, and the default stands for the last one, UnlockType.
// A new alternative needs its own case here and its own ToValue and Assign overloads.
template <class C>
nrbf::MemberType TypeOf(const FieldPtr<C>& ptr) {
    switch (ptr.index()) {
        case 0:
            return nrbf::MemberType::Of(nrbf::PrimitiveType::Int32);
        case 1:
            return nrbf::MemberType::Of(nrbf::PrimitiveType::Int64);
        case 2:
            return nrbf::MemberType::Of(nrbf::PrimitiveType::Single);
        case 3:
            return nrbf::MemberType::Of(nrbf::PrimitiveType::Double);
        case 4:
            return nrbf::MemberType::Of(nrbf::PrimitiveType::Boolean);
        case 5:
            return nrbf::MemberType::String();
        default:
            return nrbf::MemberType::Class("UnlockType", Library());
    }
}

// Names and types are filled side by side in table order. Record lists its values in that same
// order, which is what ties a value to its member.
template <class C, std::size_t N>
std::shared_ptr<const nrbf::ClassInfo> MakeInfo(std::string name, const Field<C> (&fields)[N]) {
    auto info = std::make_shared<nrbf::ClassInfo>();
    info->name = std::move(name);
    info->library = Library();
    for (const Field<C>& f : fields) {
        info->memberNames.emplace_back(f.name);
        info->memberTypes.push_back(TypeOf(f.ptr));
    }
    return info;
}

// The class descriptions the graph's objects point to. They are shared, so a thousand stages use
// one description.
struct Classes {
    std::shared_ptr<const nrbf::ClassInfo> gameData, user, list, stage, unlockType;
    nrbf::MemberType stageElement;
};

const Classes& Infos() {
    // Built on the first call and kept as a const static; C++ guarantees that this happens once
    // even if threads race to it.
    static const Classes classes = [] {
        Classes c;
        const std::string listName = std::string(kListPrefix) + ", " + Library() + "]]";
        auto game = std::make_shared<nrbf::ClassInfo>();
        game->name = "GameData";
        game->library = Library();
        game->memberNames = {"user", "stages"};
        game->memberTypes = {nrbf::MemberType::Class("UserData", Library()),
                             nrbf::MemberType::System(listName)};
        c.gameData = game;

        auto list = std::make_shared<nrbf::ClassInfo>();
        list->name = listName;  // a system class: mscorlib has no library record
        list->memberNames = {"_items", "_size", "_version"};
        // The list is described by its private .NET fields: the backing array, the number of slots
        // in use and the change counter.
        list->memberTypes = {nrbf::MemberType::Class("StageSaveData[]", Library()),
                             nrbf::MemberType::Of(nrbf::PrimitiveType::Int32),
                             nrbf::MemberType::Of(nrbf::PrimitiveType::Int32)};
        c.list = list;

        // .NET stores an enum as an object with the single member value__, which holds its number.
        auto unlock = std::make_shared<nrbf::ClassInfo>();
        unlock->name = "UnlockType";
        unlock->library = Library();
        unlock->memberNames = {"value__"};
        unlock->memberTypes = {nrbf::MemberType::Of(nrbf::PrimitiveType::Int32)};
        c.unlockType = unlock;

        c.user = MakeInfo("UserData", kUserFields);
        c.stage = MakeInfo("StageSaveData", kStageFields);
        c.stageElement = nrbf::MemberType::Class("StageSaveData", Library());
        return c;
    }();
    return classes;
}

// Builds the graph from the leaves up: an object is added after those it refers to, because a
// reference needs the id that Add returns. One builder serves one Build, which moves the graph out
// at the end.
class GraphBuilder {
public:
    nrbf::Graph Build(const GameData& data) {
        const Classes& classes = Infos();
        // Room for a few fixed objects plus six for each stage, so 10 stages ask for 68.
        g_.Reserve(8 + data.stages.size() * 6);

        // A save without a player is written as a null member, which Map turns back into an empty
        // pointer.
        const nrbf::Value user = data.user
                                     ? nrbf::Value{nrbf::Ref{Record(*data.user, classes.user, kUserFields)}}
                                     : nrbf::Value{nrbf::Null{}};

        // Must come before the cast below: the limit fits in an int32, so the count cannot wrap,
        // and ListCapacity cannot return less than the count.
        if (data.stages.size() > static_cast<std::size_t>(kMaxArrayLength))
            throw nrbf::ModelError("too many stages for one save");
        const auto count = static_cast<std::int32_t>(data.stages.size());
        nrbf::ArrayObject items;
        items.record = nrbf::RecordType::BinaryArray;
        // The array is as long as the list's capacity, not its count: 5 stages give 8 slots, the
        // last 3 of them null.
        items.lengths = {GameDataSerializer::ListCapacity(count)};
        items.elementType = classes.stageElement;
        items.elements.reserve(static_cast<std::size_t>(items.lengths[0]));
        for (const StageSaveData& stage : data.stages)
            items.elements.emplace_back(nrbf::Ref{Record(stage, classes.stage, kStageFields)});
        // Pads the unused slots with nulls; _size tells a reader where the real stages end.
        items.elements.resize(static_cast<std::size_t>(items.lengths[0]), nrbf::Null{});
        const std::int32_t itemsId = g_.Add(std::move(items));

        // A list filled by adding each stage: its version counts the adds.
        const std::int32_t listId = g_.Add(nrbf::ClassObject{
            classes.list,
            {nrbf::Ref{itemsId}, nrbf::Primitive::Int32(count), nrbf::Primitive::Int32(count)},
            false});
        // The root comes last, since it needs the ids of the user and the list.
        g_.rootId = g_.Add(nrbf::ClassObject{classes.gameData, {user, nrbf::Ref{listId}}, false});
        return std::move(g_);
    }

private:
    // Adds one record as an object and returns its id. The visit recovers each member's real type,
    // which picks the ToValue overload; the table's length N must be that of the class description
    // passed with it.
    template <class C, std::size_t N>
    std::int32_t Record(const C& record, const std::shared_ptr<const nrbf::ClassInfo>& info,
                        const Field<C> (&fields)[N]) {
        std::vector<nrbf::Value> values;
        values.reserve(N);
        for (const Field<C>& f : fields)
            values.push_back(std::visit([&](auto ptr) { return ToValue(record.*ptr); }, f.ptr));
        return g_.Add(nrbf::ClassObject{info, std::move(values), false});
    }

    nrbf::Value ToValue(int v) { return nrbf::Primitive::Int32(v); }
    nrbf::Value ToValue(std::int64_t v) { return nrbf::Primitive::Int64(v); }
    nrbf::Value ToValue(float v) { return nrbf::Primitive::Single(v); }
    nrbf::Value ToValue(double v) { return nrbf::Primitive::Double(v); }
    nrbf::Value ToValue(bool v) { return nrbf::Primitive::Boolean(v); }
    // A missing string becomes a null, while an empty one is still a string object, so the two
    // stay distinct in the graph.
    nrbf::Value ToValue(const NetString& s) {
        if (!s) return nrbf::Null{};
        // One string per text, as the .NET build's interned literals are.
        auto [it, fresh] = strings_.try_emplace(std::string_view(*s), 0);
        // The 0 put in by try_emplace is only a placeholder until Add returns the id. If two
        // stages share a name, the second finds the entry and refers to the same string object.
        if (fresh) it->second = g_.Add(nrbf::StringObject{*s});
        return nrbf::Ref{it->second};
    }
    nrbf::Value ToValue(UnlockType t) {
        // An enum value has no identity of its own (the writer numbers each use anew), so one
        // object per value serves every use.
        auto [it, fresh] = enums_.try_emplace(static_cast<std::int32_t>(t), 0);
        if (fresh)
            it->second = g_.Add(nrbf::ClassObject{
                Infos().unlockType, {nrbf::Primitive::Int32(static_cast<std::int32_t>(t))}, true});
        return nrbf::Ref{it->second};
    }

    nrbf::Graph g_;
    // Text to object id. The keys view the strings inside the record being saved, so that record
    // must stay alive and unchanged during Build.
    std::unordered_map<std::string_view, std::int32_t> strings_;
    // Enum number to object id.
    std::unordered_map<std::int32_t, std::int32_t> enums_;
};

// Names the value being mapped ("UserData.live"); it becomes text only when something fails.
struct What {
    // Both parts are views, so a What must not outlive the strings it was made from.
    std::string_view owner;
    std::string_view member;
    std::string Text() const {
        std::string text(owner);
        if (!member.empty()) text.append(".").append(member);
        return text;
    }
};

// Maps a graph back into a record and throws at the first thing that does not fit, so the caller
// never gets a half-filled one. It keeps a reference to the graph, which must outlive it. A
// failure leaves path_ as it was, so a mapper is meant for a single Map.
class GraphMapper {
public:
    explicit GraphMapper(const nrbf::Graph& g) : g_(g) {}

    GameData Map() {
        const nrbf::Object* root = g_.Find(g_.rootId);
        // There is no object to take an offset from, hence -1.
        if (!root) throw nrbf::FormatError(-1, "the stream has no root object");
        const nrbf::ClassObject& game = ExpectClass(*root, "GameData", What{"the root object", {}});
        path_.push_back(root->id);

        GameData data;
        const nrbf::Value& user = Member(*root, game, "user", 0);
        if (std::holds_alternative<nrbf::Null>(user)) {
            // Has to be set explicitly, because a new GameData starts with a player.
            data.user = nullptr;
        } else {
            const nrbf::Object& o = Follow(*root, user, What{"GameData", "user"});
            const nrbf::ClassObject& c = ExpectClass(o, "UserData", What{"GameData", "user"});
            data.user = std::make_shared<UserData>();
            Fill(*data.user, o, c, kUserFields);
        }

        const nrbf::Value& stages = Member(*root, game, "stages", 1);
        // A null list is accepted and leaves the stages empty.
        if (!std::holds_alternative<nrbf::Null>(stages))
            MapList(Follow(*root, stages, What{"GameData", "stages"}), data);
        return data;
    }

private:
    // Reports the object's offset in the stream with the message. It never returns, so the code
    // after a failed check can rely on what was checked.
    [[noreturn]] static void Fail(const nrbf::Object& at, const std::string& what) {
        throw nrbf::FormatError(at.offset, what);
    }

    static std::string Describe(const nrbf::Object& o) {
        if (std::holds_alternative<nrbf::StringObject>(o.body)) return "a string";
        if (std::holds_alternative<nrbf::ArrayObject>(o.body)) return "an array";
        return "a '" + std::get<nrbf::ClassObject>(o.body).info->name + "'";
    }

    // Compares the class name only, not the library, so a record from a differently named assembly
    // still maps.
    const nrbf::ClassObject& ExpectClass(const nrbf::Object& o, std::string_view name, const What& what) {
        const auto* c = std::get_if<nrbf::ClassObject>(&o.body);
        if (!c || !c->info || c->info->name != name)
            Fail(o, what.Text() + " is " + Describe(o) + ", not a " + std::string(name));
        return *c;
    }

    // A member the stream lacks is an error, not a default value. The hint is the position the
    // member has in this code's own class descriptions.
    const nrbf::Value& Member(const nrbf::Object& o, const nrbf::ClassObject& c, std::string_view name,
                              int hint) {
        const nrbf::Value* v = c.Get(name, hint);
        if (!v) Fail(o, c.info->name + " has no member '" + std::string(name) + "'");
        return *v;
    }

    // The object a member value refers to; it must not be one of the objects being mapped.
    const nrbf::Object& Follow(const nrbf::Object& from, const nrbf::Value& v, const What& what) {
        const auto* ref = std::get_if<nrbf::Ref>(&v);
        if (!ref) Fail(from, what.Text() + " holds a primitive where an object is expected");
        const nrbf::Object* o = g_.Find(ref->id);
        if (!o)
            Fail(from,
                 what.Text() + " refers to object " + std::to_string(ref->id) + ", which the stream lacks");
        // Only objects still being mapped count as a cycle. Two members may share one string or
        // enum object, since that object is not on the path. The path holds at most four ids
        // (root, list, array, stage), so a linear search is enough.
        if (std::find(path_.begin(), path_.end(), ref->id) != path_.end())
            Fail(*o, "reference cycle: " + what.Text() + " refers back to object " + std::to_string(ref->id) +
                         ", " + Describe(*o));
        return *o;
    }

    const nrbf::Primitive& ExpectPrimitive(const nrbf::Object& o, const nrbf::Value& v,
                                           nrbf::PrimitiveType type, const What& what) {
        const auto* p = std::get_if<nrbf::Primitive>(&v);
        if (!p) Fail(o, what.Text() + " is not a primitive; expected " + nrbf::Name(type));
        // The type must match exactly: an Int32 where an Int64 is expected is refused, not
        // widened.
        if (p->type != type)
            Fail(o, what.Text() + " is " + nrbf::Name(p->type) + ", expected " + nrbf::Name(type));
        return *p;
    }

    // Fills a record member by member from the table. Members of the stream's class that the table
    // does not name are not looked at.
    template <class C, std::size_t N>
    void Fill(C& record, const nrbf::Object& o, const nrbf::ClassObject& c, const Field<C> (&fields)[N]) {
        // The record stays on the path while its members are read, so a member that points back to
        // it is caught.
        path_.push_back(o.id);
        for (std::size_t i = 0; i < N; ++i) {
            const Field<C>& f = fields[i];
            const nrbf::Value& v = Member(o, c, f.name, static_cast<int>(i));
            const What what{c.info->name, f.name};
            std::visit([&](auto ptr) { Assign(record.*ptr, o, v, what); }, f.ptr);
        }
        path_.pop_back();
    }

    // The overload is chosen by the member's C++ type, and each one demands the stream type that
    // TypeOf declares for it.
    void Assign(int& field, const nrbf::Object& o, const nrbf::Value& v, const What& what) {
        field = ExpectPrimitive(o, v, nrbf::PrimitiveType::Int32, what).AsInt32();
    }
    void Assign(std::int64_t& field, const nrbf::Object& o, const nrbf::Value& v, const What& what) {
        field = ExpectPrimitive(o, v, nrbf::PrimitiveType::Int64, what).AsInt64();
    }
    void Assign(float& field, const nrbf::Object& o, const nrbf::Value& v, const What& what) {
        field = ExpectPrimitive(o, v, nrbf::PrimitiveType::Single, what).AsSingle();
    }
    void Assign(double& field, const nrbf::Object& o, const nrbf::Value& v, const What& what) {
        field = ExpectPrimitive(o, v, nrbf::PrimitiveType::Double, what).AsDouble();
    }
    void Assign(bool& field, const nrbf::Object& o, const nrbf::Value& v, const What& what) {
        field = ExpectPrimitive(o, v, nrbf::PrimitiveType::Boolean, what).AsBool();
    }
    // The reverse of the string ToValue: null clears the member, and anything else must lead to a
    // string object.
    void Assign(NetString& field, const nrbf::Object& o, const nrbf::Value& v, const What& what) {
        if (std::holds_alternative<nrbf::Null>(v)) {
            field.reset();
            return;
        }
        const nrbf::Object& target = Follow(o, v, what);
        const auto* s = std::get_if<nrbf::StringObject>(&target.body);
        if (!s) Fail(o, what.Text() + " is " + Describe(target) + ", not a string");
        field = s->text;
    }
    // An enum member refers to an object whose value__ holds the number, so it takes two steps to
    // reach. The C++ field has no empty state, which is why null is refused here but not for
    // strings.
    void Assign(UnlockType& field, const nrbf::Object& o, const nrbf::Value& v, const What& what) {
        if (std::holds_alternative<nrbf::Null>(v)) Fail(o, what.Text() + " is null; an UnlockType cannot be");
        const nrbf::Object& target = Follow(o, v, what);
        const nrbf::ClassObject& e = ExpectClass(target, "UnlockType", what);
        const nrbf::Value& value = Member(target, e, "value__", 0);
        field = static_cast<UnlockType>(
            ExpectPrimitive(target, value, nrbf::PrimitiveType::Int32, What{what.owner, "value__"})
                .AsInt32());
    }

    // Reads the stages from the list's private fields, checking the size against the array before
    // anything is allocated or indexed.
    void MapList(const nrbf::Object& list, GameData& data) {
        const auto* c = std::get_if<nrbf::ClassObject>(&list.body);
        // The character after the prefix must end the type name: "StageSaveData," passes, while a
        // class called StageSaveDataOld has an 'O' there and fails. Asking for a longer name than
        // the prefix keeps that index in range.
        const bool isList =
            c && c->info && c->info->name.size() > kListPrefix.size() &&
            c->info->name.compare(0, kListPrefix.size(), kListPrefix) == 0 &&
            (c->info->name[kListPrefix.size()] == ',' || c->info->name[kListPrefix.size()] == ']');
        if (!isList) Fail(list, "GameData.stages is " + Describe(list) + ", not a List of StageSaveData");
        path_.push_back(list.id);

        const std::int32_t size = ExpectPrimitive(list, Member(list, *c, "_size", 1),
                                                  nrbf::PrimitiveType::Int32, What{"List", "_size"})
                                      .AsInt32();
        // Must precede the casts to size_t, where a negative number would turn into a huge one.
        if (size < 0) Fail(list, "List._size is negative (" + std::to_string(size) + ")");
        const nrbf::Value& itemsValue = Member(list, *c, "_items", 0);
        // A list without an array is valid only when it claims no stages.
        if (std::holds_alternative<nrbf::Null>(itemsValue)) {
            if (size != 0) Fail(list, "List._items is null but _size is " + std::to_string(size));
            path_.pop_back();
            return;
        }
        const nrbf::Object& itemsObject = Follow(list, itemsValue, What{"List", "_items"});
        const auto* items = std::get_if<nrbf::ArrayObject>(&itemsObject.body);
        if (!items || items->lengths.size() != 1)
            Fail(itemsObject, "List._items is " + Describe(itemsObject) + ", not a one-dimensional array");
        // Spare slots are normal, so a size of 5 with 8 slots passes and 9 with 8 does not. This
        // also keeps the resize below within what the graph really holds.
        if (static_cast<std::size_t>(size) > items->elements.size())
            Fail(list, "List._size " + std::to_string(size) + " is more than its array's " +
                           std::to_string(items->elements.size()) + " slots");
        path_.push_back(itemsObject.id);

        // Sized once up front, so the references given to Fill stay valid through the loop.
        data.stages.resize(static_cast<std::size_t>(size));
        for (std::int32_t i = 0; i < size; ++i) {
            const nrbf::Value& element = items->elements[static_cast<std::size_t>(i)];
            // A named local, because the What below only views it.
            const std::string name = "stage " + std::to_string(i) + " of the list";
            const What what{name, {}};
            // Spare slots past _size may be null, but stages are held by value, so a null among
            // those in use has nothing to become.
            if (std::holds_alternative<nrbf::Null>(element)) Fail(itemsObject, name + " is null");
            const nrbf::Object& o = Follow(itemsObject, element, what);
            Fill(data.stages[static_cast<std::size_t>(i)], o, ExpectClass(o, "StageSaveData", what),
                 kStageFields);
        }
        // Takes off the array, then the list.
        path_.pop_back();
        path_.pop_back();
    }

    const nrbf::Graph& g_;
    std::vector<std::int32_t> path_;  // objects being mapped, root first
};

}  // namespace

// The capacity a .NET list reaches by adding one item at a time: 0 gives 0, 1 gives 4, 5 gives 8
// and 9 gives 16.
std::int32_t GameDataSerializer::ListCapacity(std::int32_t count) {
    if (count <= 0) return 0;
    // .NET grows a list to 4 on its first add and doubles it when full, up to its array limit.
    std::int64_t capacity = 4;
    while (capacity < count) capacity *= 2;
    // Past 1073741824 items the doubling reaches 2147483648, which no int32 holds; hence the
    // 64-bit capacity and the cut to the array limit before the cast.
    return static_cast<std::int32_t>(std::min(capacity, kMaxArrayLength));
}

nrbf::Graph GameDataSerializer::ToGraph(const GameData& data) { return GraphBuilder().Build(data); }

GameData GameDataSerializer::FromGraph(const nrbf::Graph& graph) { return GraphMapper(graph).Map(); }

// Saving uses the direct writer alone and builds no graph.
std::vector<std::uint8_t> SaveToBytes(const GameData& data) {
    std::vector<std::uint8_t> out;
    savestream::Write(data, out);
    return out;
}

// A refusal by the direct reader is not yet an error. Whatever it left in data is dropped, and the
// graph route reads the bytes from the start; that route throws if they do not fit the record
// either.
GameData LoadFromBytes(std::span<const std::uint8_t> bytes) {
    GameData data;
    if (savestream::TryRead(bytes, data)) return data;
    return LoadThroughGraph(bytes);
}

// The graph counterpart of SaveToBytes.
std::vector<std::uint8_t> SaveThroughGraph(const GameData& data) {
    return nrbf::Write(GameDataSerializer::ToGraph(data));
}

// Parses the bytes into a graph first and then maps it, so an exception can come from either step.
GameData LoadThroughGraph(std::span<const std::uint8_t> bytes) {
    return GameDataSerializer::FromGraph(nrbf::Read(bytes));
}

}  // namespace game
