#pragma once
// Tables whose first column is a key the user types: the node, member or shell a record
// belongs to. A key must name an existing entity; some tables allow one row per key. OK checks
// every row first (naming the first bad row and column) and then stable-sorts the rows by key,
// so the model's list stays id-sorted. With the selected-only setting only the rows of selected
// entities show: they can be edited, not added, deleted or moved to another key.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "libs/zelTools/pqAttributeRecords.h"
#include "libs/zelTrelvoDlgs/CDataTableDlg.h"

struct KeyRule {
    const char* Column;  // the key column's heading: "Node"
    const char* Entity;  // what a key names, in a sentence: "node"
    const char* Record;  // what a row is, in a sentence: "support"
    bool OnePerKey;
};

// The entity of an id-sorted list with that id; null when there is none.
template <class Entity>
const Entity* FindById(const std::vector<Entity>& entities, int32_t id)
{
    auto it = std::lower_bound(entities.begin(), entities.end(), id,
                               [](const Entity& e, int32_t v) { return e.Id < v; });
    return it != entities.end() && it->Id == id ? &*it : nullptr;
}

// A new row's key: the first entity without a row when one row per key, else the key of the
// row above (the first entity in an empty table). The user changes it as needed.
// The keys in use are read once per form, when the first row is added, and then kept with the
// keys given since: reading every row for each added row made adding rows to a table of
// 200,000 take seconds. A key typed over in between may thus be given twice; OK names it.
template <class Entity>
std::function<void(DialogTableRows&, size_t)> NewKeyedRow(const std::vector<Entity>* entities, bool onePerKey)
{
    struct UsedKeys {
        bool read = false;
        std::unordered_set<int> keys;
        size_t next = 0;  // where the search for a free entity goes on
    };
    auto used = std::make_shared<UsedKeys>();
    return [entities, onePerKey, used](DialogTableRows& rows, size_t row) {
        int key = entities->empty() ? 0 : entities->front().Id;
        if (!onePerKey) {
            if (row > 0)
                DialogParseInt(rows.Cell(row - 1, "Id"), key);
        } else {
            if (!used->read) {
                for (size_t r = 0; r < rows.RowCount(); ++r) {
                    int k = 0;
                    if (r != row && DialogParseInt(rows.Cell(r, "Id"), k))
                        used->keys.insert(k);
                }
                used->read = true;
            }
            const size_t count = entities->size();
            for (size_t step = 0; step < count; ++step) {
                const size_t i = (used->next + step) % count;
                if (!used->keys.count((*entities)[i].Id)) {
                    key = (*entities)[i].Id;
                    used->next = i + 1;
                    break;
                }
            }
            used->keys.insert(key);
        }
        rows.SetCell(row, "Id", DialogValueText(key));
    };
}

// The table with its key column; further columns go on the builder or LastTable(form).
template <class T, class Entity>
RecordTableBuilder<T> AddKeyedTable(DialogForm& form, std::string name, CString label, std::vector<T>& rows,
                                    const std::vector<Entity>& entities, const KeyRule& rule, bool selectedOnly)
{
    auto builder = form.AddTable(std::move(name), std::move(label), rows).Column("Id", rule.Column, &T::Id);
    if (selectedOnly) {
        const std::vector<Entity>* list = &entities;
        builder.ReadOnly();
        builder.ShowOnly([list](const T& r) {
            const Entity* e = FindById(*list, r.Id);
            return e && IsRecordSelected(*e);
        });
    } else {
        builder.OnNewRow(NewKeyedRow(&entities, rule.OnePerKey));
    }
    return builder;
}

// Every key names an entity, and once only when the rule says so. False with the first bad
// row (counted from 1) and its column.
template <class T, class Entity>
bool CheckKeyedRows(const std::vector<T>& rows, const std::vector<Entity>& entities, const KeyRule& rule,
                    CString* reason)
{
    std::unordered_set<int32_t> seen;
    for (size_t r = 0; r < rows.size(); ++r) {
        const int32_t key = rows[r].Id;
        CString why;
        if (!FindById(entities, key))
            why.Format("Row %d, %s: %s %d does not exist.", static_cast<int>(r + 1), rule.Column, rule.Entity,
                       static_cast<int>(key));
        else if (rule.OnePerKey && !seen.insert(key).second)
            why.Format("Row %d, %s: %s %d has a %s already; a %s takes one row.", static_cast<int>(r + 1),
                       rule.Column, rule.Entity, static_cast<int>(key), rule.Record, rule.Entity);
        if (!why.IsEmpty()) {
            if (reason)
                *reason = why;
            return false;
        }
    }
    return true;
}

// The row of that key shows: always, or with the selected-only setting when its entity is
// selected. Checks of values skip the hidden rows, which the user can neither see nor mend.
template <class Entity>
bool KeyRowShown(bool selectedOnly, int32_t key, const std::vector<Entity>* entities)
{
    if (!selectedOnly)
        return true;
    const Entity* e = entities ? FindById(*entities, key) : nullptr;
    return e && IsRecordSelected(*e);
}

// Rows of one key keep their order.
template <class T>
void SortByKey(std::vector<T>& rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const T& a, const T& b) { return a.Id < b.Id; });
}

// The degrees of freedom of a six-character code, as column names and headings.
inline const char* const DofColumnNames[6] = {"X", "Y", "Z", "RX", "RY", "RZ"};
inline const char* const DofLabels[6] = {"x", "y", "z", "rx", "ry", "rz"};

// A six-character restraint or release code as six check columns: '1' ticked, '0' not.
template <class T>
void AddDofCheckColumns(DialogTable& table, std::vector<T>& rows, const std::string& prefix,
                        const CString& labelPrefix, pqDofCode T::*code)
{
    for (int k = 0; k < 6; ++k)
        AddColumn<T>(
            table, rows, prefix + DofColumnNames[k], labelPrefix + DofLabels[k], DialogField::Kind::Check,
            [code, k](const T& r) { return CString((r.*code)[k] == '1' ? "1" : "0"); },
            [code, k](T& r, const CString& text, CString* error) {
                bool on = false;
                if (!DialogParseCheck(text, on)) {
                    if (error)
                        *error = "not a check (1 or 0): " + text;
                    return false;
                }
                (r.*code)[k] = on ? '1' : '0';
                return true;
            });
}

// One entry of a double array member, such as the k-th spring constant.
template <class T, std::size_t N>
void AddRealEntryColumn(DialogTable& table, std::vector<T>& rows, std::string name, CString label,
                        double (T::*member)[N], std::size_t k)
{
    AddColumn<T>(
        table, rows, std::move(name), std::move(label), DialogField::Kind::Real,
        [member, k](const T& r) { return DialogValueText((r.*member)[k]); },
        [member, k](T& r, const CString& text, CString* error) {
            double v = 0;
            if (!DialogParseReal(text, v)) {
                if (error)
                    *error = "not a number: " + text;
                return false;
            }
            (r.*member)[k] = v;
            return true;
        });
}
