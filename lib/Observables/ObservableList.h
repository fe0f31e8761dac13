#pragma once
// A list that announces what happens to it. Add and Remove raise OnUpdatedEvent with the list
// and then OnAddedEvent or OnRemovedEvent with the element; Insert and AddRange raise only
// OnUpdatedEvent; Clear raises OnRemovedEvent once per element, in list order, and no
// OnUpdatedEvent; replacing an element by index is silent. The list is held by shared pointer:
// it wraps the very list object it is given, and handlers receive that object.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/events/Event.h"

namespace Tarvo::Utils {

template <class T>
class ObservableList {
public:
    using List = std::vector<T>;
    using ListPtr = std::shared_ptr<List>;

    engine::OwnedEvent<ObservableList, T> OnAddedEvent;
    engine::OwnedEvent<ObservableList, T> OnRemovedEvent;
    engine::OwnedEvent<ObservableList, ListPtr> OnUpdatedEvent;

    explicit ObservableList(ListPtr list = nullptr) : _value(list ? std::move(list) : std::make_shared<List>()) {}
    virtual ~ObservableList() = default;
    ObservableList(const ObservableList&) = delete;
    ObservableList& operator=(const ObservableList&) = delete;

    virtual const T& Get(int index) const { return Inner().at(Index(index)); }
    // Replaces the element at index without an event.
    virtual void Set(int index, T item) { Mutable().at(Index(index)) = std::move(item); }
    virtual int IndexOf(const T& item) const {
        const List& l = Inner();
        for (std::size_t i = 0; i < l.size(); ++i)
            if (l[i] == item) return static_cast<int>(i);
        return -1;
    }
    virtual void Insert(int index, T item) {
        List& l = Mutable();
        if (index < 0 || static_cast<std::size_t>(index) > l.size())
            throw std::out_of_range("ObservableList::Insert: index " + std::to_string(index) + " outside 0.." +
                                    std::to_string(l.size()));
        l.insert(l.begin() + index, std::move(item));
        OnUpdatedEvent.Raise(_value);
    }
    virtual void RemoveAt(int index) {
        List& l = Mutable();
        const std::size_t i = Index(index);
        if (i >= l.size())
            throw std::out_of_range("ObservableList::RemoveAt: index " + std::to_string(index) + " outside a list of " +
                                    std::to_string(l.size()));
        T element = std::move(l[i]);
        l.erase(l.begin() + static_cast<std::ptrdiff_t>(i));
        OnUpdatedEvent.Raise(_value);
        OnRemovedEvent.Raise(std::move(element));
    }
    virtual int Count() const { return static_cast<int>(Inner().size()); }
    virtual bool IsReadOnly() const { return false; }
    virtual void Add(T item) {
        Mutable().push_back(item);
        OnUpdatedEvent.Raise(_value);
        OnAddedEvent.Raise(std::move(item));
    }
    virtual void Clear() {
        // Handlers see every element in order while the list still holds them all.
        const List snapshot = Inner();
        for (const T& element : snapshot) OnRemovedEvent.Raise(element);
        Mutable().clear();
    }
    virtual bool Contains(const T& item) const { return IndexOf(item) >= 0; }
    virtual void CopyTo(std::span<T> array, int arrayIndex) const {
        const List& l = Inner();
        if (arrayIndex < 0 || static_cast<std::size_t>(arrayIndex) + l.size() > array.size())
            throw std::out_of_range("ObservableList::CopyTo: " + std::to_string(l.size()) +
                                    " elements do not fit from index " + std::to_string(arrayIndex));
        std::copy(l.begin(), l.end(), array.begin() + arrayIndex);
    }
    virtual bool Remove(const T& item) {
        const int i = IndexOf(item);
        if (i < 0) return false;
        T element = std::move(Mutable()[static_cast<std::size_t>(i)]);
        _value->erase(_value->begin() + i);
        OnUpdatedEvent.Raise(_value);
        OnRemovedEvent.Raise(std::move(element));
        return true;
    }
    virtual const ListPtr& Value() const { return _value; }
    // The same list object again is no change; any other list (even an equal copy, or none)
    // becomes the inner list and is announced.
    virtual void SetValue(ListPtr list) {
        if (_value && _value == list) return;
        _value = std::move(list);
        OnUpdatedEvent.Raise(_value);
    }

    template <class Range>
    void AddRange(const Range& range) {
        List& l = Mutable();
        for (const auto& element : range) l.push_back(element);
        OnUpdatedEvent.Raise(_value);
    }
    // The first element the predicate accepts, or a default value.
    template <class Predicate>
    T Find(Predicate match) const {
        for (const T& element : Inner())
            if (match(element)) return element;
        return T{};
    }

    typename List::const_iterator begin() const { return Inner().begin(); }
    typename List::const_iterator end() const { return Inner().end(); }

private:
    // A list set to none reads as empty and starts a new list on the next change.
    const List& Inner() const {
        static const List kEmpty;
        return _value ? *_value : kEmpty;
    }
    List& Mutable() {
        if (!_value) _value = std::make_shared<List>();
        return *_value;
    }
    static std::size_t Index(int index) {
        return index < 0 ? static_cast<std::size_t>(-1) : static_cast<std::size_t>(index);
    }

    ListPtr _value;
};

}  // namespace Tarvo::Utils
