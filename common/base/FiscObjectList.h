#pragma once
#include "common/base/FiscException.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// Owning list of the fiscal document trees: every item belongs to the list, which frees
// it when it is replaced, removed, cleared or when the list goes. Copying a list (copy
// construction, copy assignment or Assign) clears the destination and appends a fresh
// item per source item, made by the item's own copy constructor, so two lists never
// share an item.
//
// Item classes must be default-constructible (New runs the constructor and its
// defaults) and copy-constructible (a deep copy of the item, the same as assigning it to a
// new item).
template <typename T>
class TFiscObjectList
{
public:
    using Item = T;

    TFiscObjectList() = default;
    TFiscObjectList(const TFiscObjectList& other) { Assign(other); }
    TFiscObjectList& operator=(const TFiscObjectList& other)
    {
        Assign(other);
        return *this;
    }
    TFiscObjectList(TFiscObjectList&&) noexcept = default;
    TFiscObjectList& operator=(TFiscObjectList&&) noexcept = default;
    ~TFiscObjectList() = default;

    // Creates an item with its defaults, appends it and returns it.
    T& New()
    {
        m_itens.push_back(std::make_unique<T>());
        return *m_itens.back();
    }
    // Older name of New.
    T& Add() { return New(); }

    int Count() const { return int(m_itens.size()); }
    bool isEmpty() const { return m_itens.empty(); }

    // The item at a 0-based index; an index outside 0 .. Count - 1 raises EListError.
    T& Items(int index) { return *m_itens[verificar(index)]; }
    const T& Items(int index) const { return *m_itens[verificar(index)]; }
    T& operator[](int index) { return Items(index); }
    const T& operator[](int index) const { return Items(index); }
    T& GetItem(int index) { return Items(index); }
    const T& GetItem(int index) const { return Items(index); }

    // Puts `item` at `index`; the item that was there is freed.
    T& SetItem(int index, std::unique_ptr<T> item)
    {
        auto& lugar = m_itens[verificar(index)];
        lugar = item ? std::move(item) : std::make_unique<T>();
        return *lugar;
    }

    // Frees the item at `index` and closes the gap.
    void Delete(int index) { m_itens.erase(m_itens.begin() + verificar(index)); }

    // Frees every item.
    void Clear() { m_itens.clear(); }

    // Clears this list and appends a copy of every item of `source`, in order.
    void Assign(const TFiscObjectList& source)
    {
        if (&source == this) return;
        std::vector<std::unique_ptr<T>> novos;
        novos.reserve(source.m_itens.size());
        for (const auto& item : source.m_itens) novos.push_back(std::make_unique<T>(*item));
        m_itens = std::move(novos);
    }

    // Iteration over the items (references, in order).
    class iterator
    {
    public:
        using Base = typename std::vector<std::unique_ptr<T>>::iterator;
        explicit iterator(Base b) : m_b(b) {}
        T& operator*() const { return **m_b; }
        T* operator->() const { return m_b->get(); }
        iterator& operator++()
        {
            ++m_b;
            return *this;
        }
        bool operator==(const iterator& o) const { return m_b == o.m_b; }

    private:
        Base m_b;
    };
    class const_iterator
    {
    public:
        using Base = typename std::vector<std::unique_ptr<T>>::const_iterator;
        explicit const_iterator(Base b) : m_b(b) {}
        const T& operator*() const { return **m_b; }
        const T* operator->() const { return m_b->get(); }
        const_iterator& operator++()
        {
            ++m_b;
            return *this;
        }
        bool operator==(const const_iterator& o) const { return m_b == o.m_b; }

    private:
        Base m_b;
    };
    iterator begin() { return iterator(m_itens.begin()); }
    iterator end() { return iterator(m_itens.end()); }
    const_iterator begin() const { return const_iterator(m_itens.begin()); }
    const_iterator end() const { return const_iterator(m_itens.end()); }

private:
    std::size_t verificar(int index) const
    {
        if (index < 0 || std::size_t(index) >= m_itens.size())
            throw EListError("List index out of bounds (" + std::to_string(index) + ")");
        return std::size_t(index);
    }

    std::vector<std::unique_ptr<T>> m_itens;
};
