// Reference counting and the base object of the UI library.
//
// Every view, bitmap, font and menu is reference counted: a new object starts
// with one reference that belongs to its creator; remember() adds one,
// forget() drops one and deletes the object when none is left.
#pragma once

#include "vstguifwd.h"
#include <atomic>
#include <cstdint>
#include <utility>

namespace VSTGUI {

//------------------------------------------------------------------------
class IReference
{
public:
	virtual ~IReference () noexcept = default;
	/** Add a reference. */
	virtual void remember () = 0;
	/** Drop a reference; the last one deletes the object. */
	virtual void forget () = 0;
};

//------------------------------------------------------------------------
template <typename T>
class ReferenceCounted : virtual public IReference
{
public:
	ReferenceCounted () = default;
	~ReferenceCounted () noexcept override = default;

	// A copy is a new object with a reference count of its own.
	ReferenceCounted (const ReferenceCounted&) {}
	ReferenceCounted& operator= (const ReferenceCounted&) { return *this; }

	void remember () override { ++nbReference; }
	void forget () override
	{
		if (--nbReference == 0)
		{
			beforeDelete ();
			delete this;
		}
	}
	/** The current number of references. */
	virtual int32_t getNbReference () const { return nbReference; }

private:
	virtual void beforeDelete () {}
	T nbReference {1};
};

using NonAtomicReferenceCounted = ReferenceCounted<int32_t>;
using AtomicReferenceCounted = ReferenceCounted<std::atomic<int32_t>>;

//------------------------------------------------------------------------
/** Base of the library's objects (views, bitmaps, fonts, menus). Main thread only. */
class CBaseObject : public NonAtomicReferenceCounted
{
public:
	CBaseObject () = default;
	~CBaseObject () noexcept override = default;
	CBaseObject (const CBaseObject&) : NonAtomicReferenceCounted () {}
	CBaseObject& operator= (const CBaseObject&) { return *this; }

	/** Generic message hook; unknown messages answer kMessageUnknown. */
	virtual CMessageResult notify (CBaseObject* sender, IdStringPtr message)
	{
		(void)sender;
		(void)message;
		return kMessageUnknown;
	}
};

//------------------------------------------------------------------------
/** A counted reference to a reference-counted object. */
template <class I>
class SharedPointer
{
public:
	SharedPointer () noexcept = default;
	/** Takes a new reference unless remember is false (then it adopts the caller's one). */
	SharedPointer (I* ptr, bool remember = true) noexcept : ptr (ptr)
	{
		if (ptr && remember)
			ptr->remember ();
	}
	SharedPointer (const SharedPointer& other) noexcept : ptr (other.ptr)
	{
		if (ptr)
			ptr->remember ();
	}
	template <class T>
	SharedPointer (const SharedPointer<T>& other) noexcept : ptr (other.get ())
	{
		if (ptr)
			ptr->remember ();
	}
	SharedPointer (SharedPointer&& other) noexcept : ptr (other.ptr) { other.ptr = nullptr; }
	template <class T>
	SharedPointer (SharedPointer<T>&& other) noexcept : ptr (other.take ())
	{
	}
	~SharedPointer () noexcept
	{
		if (ptr)
			ptr->forget ();
	}

	SharedPointer& operator= (I* newPtr) noexcept
	{
		if (newPtr != ptr)
		{
			if (newPtr)
				newPtr->remember ();
			if (ptr)
				ptr->forget ();
			ptr = newPtr;
		}
		return *this;
	}
	SharedPointer& operator= (const SharedPointer& other) noexcept { return operator= (other.ptr); }
	template <class T>
	SharedPointer& operator= (const SharedPointer<T>& other) noexcept
	{
		return operator= (other.get ());
	}
	SharedPointer& operator= (SharedPointer&& other) noexcept
	{
		if (this != &other)
		{
			if (ptr)
				ptr->forget ();
			ptr = other.ptr;
			other.ptr = nullptr;
		}
		return *this;
	}

	I* get () const noexcept { return ptr; }
	I* operator-> () const noexcept { return ptr; }
	operator I* () const noexcept { return ptr; }

	template <class T>
	T* cast () const
	{
		return dynamic_cast<T*> (ptr);
	}

	/** Drops the reference. */
	void reset () noexcept { operator= (static_cast<I*> (nullptr)); }

	/** Gives the reference to the caller, who must forget it. */
	I* take () noexcept
	{
		I* result = ptr;
		ptr = nullptr;
		return result;
	}

private:
	I* ptr {nullptr};
};

//------------------------------------------------------------------------
/** Adopts the one reference that a freshly created object carries. */
template <class I>
inline SharedPointer<I> owned (I* p) noexcept
{
	return SharedPointer<I> (p, false);
}

/** Takes a new reference to an existing object. */
template <class I>
inline SharedPointer<I> shared (I* p) noexcept
{
	return SharedPointer<I> (p, true);
}

/** Creates an object and adopts its first reference. */
template <class I, typename... Args>
inline SharedPointer<I> makeOwned (Args&&... args)
{
	return SharedPointer<I> (new I (std::forward<Args> (args)...), false);
}

//------------------------------------------------------------------------
/** Keeps an object alive for the scope of a call that might release it. */
class CBaseObjectGuard
{
public:
	explicit CBaseObjectGuard (IReference* obj) : obj (obj)
	{
		if (obj)
			obj->remember ();
	}
	~CBaseObjectGuard () noexcept
	{
		if (obj)
			obj->forget ();
	}
	CBaseObjectGuard (const CBaseObjectGuard&) = delete;
	CBaseObjectGuard& operator= (const CBaseObjectGuard&) = delete;

private:
	IReference* obj;
};

//------------------------------------------------------------------------
} // VSTGUI
