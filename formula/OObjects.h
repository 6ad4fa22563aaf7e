// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Containers of the formula engine: an owning list, a non-owning list and an
// owning list kept sorted by a key.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace qlx {

// A list that owns its items: removing or clearing frees them.
template <class T>
class TOCollection {
public:
    explicit TOCollection(std::size_t capacity = 0) { FItems.reserve(capacity); }
    virtual ~TOCollection() = default;
    TOCollection(const TOCollection&) = delete;
    TOCollection& operator=(const TOCollection&) = delete;

    int Count() const { return static_cast<int>(FItems.size()); }
    T* Items(int index) const { return FItems[static_cast<std::size_t>(index)].get(); }

    T* Add(std::unique_ptr<T> item)
    {
        FItems.push_back(std::move(item));
        return FItems.back().get();
    }
    T* InsertAt(int index, std::unique_ptr<T> item)
    {
        auto it = FItems.insert(FItems.begin() + index, std::move(item));
        return it->get();
    }
    // Frees the item.
    void Delete(int index) { FItems.erase(FItems.begin() + index); }
    // Takes the item out of the list without freeing it.
    std::unique_ptr<T> Extract(int index)
    {
        std::unique_ptr<T> item = std::move(FItems[static_cast<std::size_t>(index)]);
        FItems.erase(FItems.begin() + index);
        return item;
    }
    void Clear() { FItems.clear(); }
    int IndexOf(const T* item) const
    {
        for (std::size_t i = 0; i < FItems.size(); ++i)
            if (FItems[i].get() == item)
                return static_cast<int>(i);
        return -1;
    }

protected:
    std::vector<std::unique_ptr<T>> FItems;
};

// A list of items owned elsewhere.
template <class T>
class TNoOwnerCollection {
public:
    explicit TNoOwnerCollection(std::size_t capacity = 0) { FItems.reserve(capacity); }

    int Count() const { return static_cast<int>(FItems.size()); }
    T* Items(int index) const { return FItems[static_cast<std::size_t>(index)]; }
    void SetItem(int index, T* item) { FItems[static_cast<std::size_t>(index)] = item; }
    void Add(T* item) { FItems.push_back(item); }
    void Insert(int index, T* item) { FItems.insert(FItems.begin() + index, item); }
    void Delete(int index) { FItems.erase(FItems.begin() + index); }
    void DeleteRange(int index, int count) { FItems.erase(FItems.begin() + index, FItems.begin() + index + count); }
    void Clear() { FItems.clear(); }
    int IndexOf(const T* item) const
    {
        auto it = std::find(FItems.begin(), FItems.end(), item);
        return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
    }

private:
    std::vector<T*> FItems;
};

// An owning list kept sorted by a key. KeyOf(item) gives the key, Less(a, b)
// orders keys. Without duplicates an item whose key is already present is not
// inserted.
template <class T, class Key, class KeyOf, class Less>
class TSortedCollection : public TOCollection<T> {
public:
    explicit TSortedCollection(std::size_t capacity = 0)
        : TOCollection<T>(capacity)
    { }

    bool Duplicates = false;

    // Bisection; with duplicates the index is that of the first equal key.
    bool Search(const Key& key, int& index) const
    {
        const auto& items = this->FItems;
        auto it = std::lower_bound(items.begin(), items.end(), key, [](const std::unique_ptr<T>& item, const Key& k) {
            return Less{}(KeyOf{}(*item), k);
        });
        index = static_cast<int>(it - items.begin());
        return it != items.end() && !Less{}(key, KeyOf{}(**it));
    }

    // Returns the inserted item, or nullptr (the item is freed) when an equal
    // key exists and duplicates are not allowed.
    T* Insert(std::unique_ptr<T> item)
    {
        int index = 0;
        if (Search(KeyOf{}(*item), index) && !Duplicates)
            return nullptr;
        return this->InsertAt(index, std::move(item));
    }

    // Puts an item whose key changed back into order.
    void Reposition(int index)
    {
        std::unique_ptr<T> item = this->Extract(index);
        int at = 0;
        Search(KeyOf{}(*item), at);
        this->InsertAt(at, std::move(item));
    }
};

} // namespace qlx
