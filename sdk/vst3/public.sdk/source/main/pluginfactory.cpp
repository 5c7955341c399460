//------------------------------------------------------------------------
// Project     : VST SDK layer
// Filename    : public.sdk/source/main/pluginfactory.cpp
// Description : Default class factory of a plug-in module
//------------------------------------------------------------------------
#include "public.sdk/source/main/pluginfactory.h"

#include <cstring>

// Stays null until something outside this file sets it. The destructor sets it back to null, but
// only when it still points at the factory being destroyed.
Steinberg::CPluginFactory* gPluginFactory = nullptr;

namespace Steinberg {
namespace {

//------------------------------------------------------------------------
// Text fields of the class rows are fixed-size and need not be terminated
// when a text fills them; every conversion reads at most the source field and
// always terminates the destination field.
//------------------------------------------------------------------------
template <typename T>
size_t fieldLength (const T* text, size_t size)
{
	// Counts characters up to the first 0 or up to size, whichever comes first. A field filled to
	// its last element without a terminator is therefore never read past its end.
	size_t n = 0;
	while (n < size && text[n] != 0)
		++n;
	return n;
}

//------------------------------------------------------------------------
void copyField8 (char8* dst, size_t dstSize, const char8* src, size_t srcSize)
{
	// Copies at most dstSize - 1 bytes and zero-fills the rest, so the destination is terminated
	// and keeps no stale bytes. Example: a 10-byte unterminated source into an 8-byte field keeps
	// 7 bytes and one 0. dstSize must be at least 1, since dstSize - 1 would wrap around
	// otherwise.
	size_t n = fieldLength (src, srcSize);
	if (n > dstSize - 1)
		n = dstSize - 1;
	std::memcpy (dst, src, n);
	std::memset (dst + n, 0, dstSize - n);
}

//------------------------------------------------------------------------
/** UTF-8 to UTF-16; a malformed byte becomes U+FFFD, and a character that does
    not fit whole is left out. */
void utf8ToUtf16 (char16* dst, size_t dstSize, const char8* src, size_t srcSize)
{
	// Bytes are read as unsigned so that the lead-byte masks below test the bit pattern and not a
	// sign-extended char.
	const auto* s = reinterpret_cast<const unsigned char*> (src);
	const size_t len = fieldLength (src, srcSize);
	size_t i = 0;
	size_t o = 0;
	while (i < len)
	{
		// 1. Decode one code point.
		uint32 cp = 0xFFFD;
		size_t extra = 0;
		const unsigned char c = s[i];
		// A lead byte of a 1- to 4-byte sequence sets cp to its payload bits and extra to the
		// number of continuation bytes. A stray continuation byte (0x80 to 0xBF) or a byte from
		// 0xF8 up matches no branch, so it stays U+FFFD with extra 0.
		if (c < 0x80)
			cp = c;
		else if ((c & 0xE0) == 0xC0)
			cp = c & 0x1Fu, extra = 1;
		else if ((c & 0xF0) == 0xE0)
			cp = c & 0x0Fu, extra = 2;
		else if ((c & 0xF8) == 0xF0)
			cp = c & 0x07u, extra = 3;
		// On any failure only the lead byte is consumed, so the bytes after it are decoded again
		// on their own. Example: E2 41 yields U+FFFD and then 'A'.
		size_t used = 1;
		if (extra > 0)
		{
			bool ok = true;
			for (size_t k = 1; ok && k <= extra; ++k)
			{
				// Every continuation byte must lie before len. A sequence cut off by the end of
				// the field fails here instead of reading beyond the field.
				if (i + k >= len || (s[i + k] & 0xC0) != 0x80)
					ok = false;
				else
					cp = (cp << 6) | (s[i + k] & 0x3Fu);
			}
			// An overlong form decodes to a value that a shorter sequence could hold; for example,
			// C0 80 gives 0 with extra 1. Overlong forms, values above U+10FFFF and surrogate code
			// points all become U+FFFD.
			const bool overlong = (extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) ||
			                      (extra == 3 && cp < 0x10000);
			if (ok && !overlong && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF))
				used = extra + 1;
			else
				cp = 0xFFFD;
		}
		i += used;

		// 2. Encode it, if it fits with the terminator.
		const size_t units = cp >= 0x10000 ? 2 : 1;
		// Conversion stops at the first character that would not fit together with the terminator,
		// so no later, shorter character is placed after a gap. Example: with dstSize 4 and o at
		// 2, a surrogate pair needs 2 + 2 = 4 > 3 and breaks the loop.
		if (o + units > dstSize - 1)
			break;
		if (units == 2)
		{
			// Worked example: U+1F600 gives v = 0xF600, a high unit of 0xD800 + 0x3D = 0xD83D and
			// a low unit of 0xDC00 + 0x200 = 0xDE00.
			const uint32 v = cp - 0x10000;
			dst[o++] = static_cast<char16> (0xD800 + (v >> 10));
			dst[o++] = static_cast<char16> (0xDC00 + (v & 0x3FF));
		}
		else
			dst[o++] = static_cast<char16> (cp);
	}
	// Zero-fills from the last written unit to the end of the field, which also terminates the
	// field when the loop broke early.
	while (o < dstSize)
		dst[o++] = 0;
}

//------------------------------------------------------------------------
/** UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD, and a character that
    does not fit whole is left out. */
void utf16ToUtf8 (char8* dst, size_t dstSize, const char16* src, size_t srcSize)
{
	const size_t len = fieldLength (src, srcSize);
	size_t i = 0;
	size_t o = 0;
	auto* d = reinterpret_cast<unsigned char*> (dst);
	while (i < len)
	{
		// 1. Decode one code point.
		uint32 cp = static_cast<uint16> (src[i++]);
		if (cp >= 0xD800 && cp <= 0xDBFF)
		{
			// A high surrogate takes the next unit only when that unit is a low surrogate. A high
			// surrogate at the end of the field, or followed by anything else, becomes U+FFFD, and
			// the unit after it is decoded on its own.
			const uint32 low = i < len ? static_cast<uint16> (src[i]) : 0u;
			if (low >= 0xDC00 && low <= 0xDFFF)
			{
				// Worked example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The
				// 4-byte branch then writes it as F0 9F 98 80.
				cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
				++i;
			}
			else
				cp = 0xFFFD;
		}
		else if (cp >= 0xDC00 && cp <= 0xDFFF)
			cp = 0xFFFD;

		// 2. Encode it, if it fits with the terminator.
		const size_t bytes = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
		// As in utf8ToUtf16, conversion ends at the first character whose bytes would not fit
		// together with the terminator. A UTF-8 field therefore never ends in a partial sequence.
		if (o + bytes > dstSize - 1)
			break;
		if (bytes == 1)
			d[o++] = static_cast<unsigned char> (cp);
		else if (bytes == 2)
		{
			d[o++] = static_cast<unsigned char> (0xC0 | (cp >> 6));
			d[o++] = static_cast<unsigned char> (0x80 | (cp & 0x3F));
		}
		else if (bytes == 3)
		{
			d[o++] = static_cast<unsigned char> (0xE0 | (cp >> 12));
			d[o++] = static_cast<unsigned char> (0x80 | ((cp >> 6) & 0x3F));
			d[o++] = static_cast<unsigned char> (0x80 | (cp & 0x3F));
		}
		else
		{
			d[o++] = static_cast<unsigned char> (0xF0 | (cp >> 18));
			d[o++] = static_cast<unsigned char> (0x80 | ((cp >> 12) & 0x3F));
			d[o++] = static_cast<unsigned char> (0x80 | ((cp >> 6) & 0x3F));
			d[o++] = static_cast<unsigned char> (0x80 | (cp & 0x3F));
		}
	}
	while (o < dstSize)
		d[o++] = 0;
}

//------------------------------------------------------------------------
template <typename T, size_t N>
constexpr size_t countOf (const T (&)[N])
{
	// Gives the element count of a fixed array at compile time, so every field size passed to the
	// conversions comes from the field's own declaration.
	return N;
}

//------------------------------------------------------------------------
void toInfo2 (PClassInfo2& dst, const PClassInfoW& src)
{
	// Resetting first means no field keeps a value from whatever dst held before.
	dst = PClassInfo2 ();
	std::memcpy (dst.cid, src.cid, sizeof (TUID));
	dst.cardinality = src.cardinality;
	// category and subCategories are 8-bit in both row forms and are copied as bytes. Only name,
	// vendor, version and sdkVersion change encoding.
	copyField8 (dst.category, countOf (dst.category), src.category, countOf (src.category));
	utf16ToUtf8 (dst.name, countOf (dst.name), src.name, countOf (src.name));
	dst.classFlags = src.classFlags;
	copyField8 (dst.subCategories, countOf (dst.subCategories), src.subCategories,
	            countOf (src.subCategories));
	utf16ToUtf8 (dst.vendor, countOf (dst.vendor), src.vendor, countOf (src.vendor));
	utf16ToUtf8 (dst.version, countOf (dst.version), src.version, countOf (src.version));
	utf16ToUtf8 (dst.sdkVersion, countOf (dst.sdkVersion), src.sdkVersion,
	             countOf (src.sdkVersion));
}

//------------------------------------------------------------------------
void toInfoW (PClassInfoW& dst, const PClassInfo2& src)
{
	dst = PClassInfoW ();
	std::memcpy (dst.cid, src.cid, sizeof (TUID));
	dst.cardinality = src.cardinality;
	copyField8 (dst.category, countOf (dst.category), src.category, countOf (src.category));
	// Malformed UTF-8 in a version-2 row reaches the Unicode row as U+FFFD. A character cut by the
	// shorter field ends that field.
	utf8ToUtf16 (dst.name, countOf (dst.name), src.name, countOf (src.name));
	dst.classFlags = src.classFlags;
	copyField8 (dst.subCategories, countOf (dst.subCategories), src.subCategories,
	            countOf (src.subCategories));
	utf8ToUtf16 (dst.vendor, countOf (dst.vendor), src.vendor, countOf (src.vendor));
	utf8ToUtf16 (dst.version, countOf (dst.version), src.version, countOf (src.version));
	utf8ToUtf16 (dst.sdkVersion, countOf (dst.sdkVersion), src.sdkVersion,
	             countOf (src.sdkVersion));
}

//------------------------------------------------------------------------
} // namespace

//------------------------------------------------------------------------
// CPluginFactory
//------------------------------------------------------------------------
CPluginFactory::CPluginFactory (const PFactoryInfo& info) : factoryInfo (info)
{
}

//------------------------------------------------------------------------
CPluginFactory::~CPluginFactory ()
{
	// The global is cleared only when it names this factory, so destroying any other factory
	// leaves the module's current one in place.
	if (gPluginFactory == this)
		gPluginFactory = nullptr;
	// Drops the reference that setHostContext took.
	if (hostContext)
		hostContext->release ();
}

//------------------------------------------------------------------------
// The count a call answers is the one its own step produced, so that of two
// threads releasing at once exactly one sees 0.
uint32 PLUGIN_API CPluginFactory::addRef ()
{
	return static_cast<uint32> (refCount.fetch_add (1) + 1);
}

//------------------------------------------------------------------------
uint32 PLUGIN_API CPluginFactory::release ()
{
	// With the count at 1, fetch_sub returns 1, left is 0 and this call alone deletes the factory.
	// After delete no member may be touched, which is why 0 is returned as a constant.
	const int32 left = refCount.fetch_sub (1) - 1;
	if (left == 0)
	{
		delete this;
		return 0;
	}
	return static_cast<uint32> (left);
}

//------------------------------------------------------------------------
tresult PLUGIN_API CPluginFactory::queryInterface (const TUID _iid, void** obj)
{
	// A null obj cannot be cleared, so it is refused before anything is written. A null iid clears
	// obj before it is refused.
	if (!obj)
		return kInvalidArgument;
	if (!_iid)
	{
		*obj = nullptr;
		return kInvalidArgument;
	}
	// FUnknown is answered through the IPluginFactory base, which is the same pointer a query for
	// IPluginFactory yields. An ID that matches none of the four falls through to kNoInterface
	// with obj cleared.
	QUERY_INTERFACE (_iid, obj, FUnknown::iid, IPluginFactory)
	QUERY_INTERFACE (_iid, obj, IPluginFactory::iid, IPluginFactory)
	QUERY_INTERFACE (_iid, obj, IPluginFactory2::iid, IPluginFactory2)
	QUERY_INTERFACE (_iid, obj, IPluginFactory3::iid, IPluginFactory3)
	*obj = nullptr;
	return kNoInterface;
}

//------------------------------------------------------------------------
bool CPluginFactory::registerClass (const PClassInfo* info, FUnknown* (*createFunc) (void*),
                                    void* context)
{
	// A version-1 row carries only the ID, cardinality, category and name. The other fields of
	// info8 keep what the construction of PClassEntry gave them, and the entry is stored as
	// kInfo1.
	if (!info || !createFunc)
		return false;
	PClassEntry entry;
	std::memcpy (entry.info8.cid, info->cid, sizeof (TUID));
	entry.info8.cardinality = info->cardinality;
	copyField8 (entry.info8.category, countOf (entry.info8.category), info->category,
	            countOf (info->category));
	copyField8 (entry.info8.name, countOf (entry.info8.name), info->name, countOf (info->name));
	return addClass (entry, PClassEntry::Form::kInfo1, createFunc, context);
}

//------------------------------------------------------------------------
bool CPluginFactory::registerClass (const PClassInfo2* info, FUnknown* (*createFunc) (void*),
                                    void* context)
{
	if (!info || !createFunc)
		return false;
	PClassEntry entry;
	// The row is copied into the entry, so the caller's row may be a temporary.
	entry.info8 = *info;
	return addClass (entry, PClassEntry::Form::kInfo2, createFunc, context);
}

//------------------------------------------------------------------------
bool CPluginFactory::registerClass (const PClassInfoW* info, FUnknown* (*createFunc) (void*),
                                    void* context)
{
	if (!info || !createFunc)
		return false;
	PClassEntry entry;
	entry.info16 = *info;
	return addClass (entry, PClassEntry::Form::kUnicode, createFunc, context);
}

//------------------------------------------------------------------------
bool CPluginFactory::addClass (PClassEntry& entry, PClassEntry::Form form, CreateFunc createFunc,
                               void* context)
{
	// No check for a repeated ID is made, so two entries may share one; createInstance then always
	// creates the first of them. The entry is copied into classes.
	entry.form = form;
	entry.createFunc = createFunc;
	entry.context = context;
	classes.push_back (entry);
	return true;
}

//------------------------------------------------------------------------
bool CPluginFactory::isClassRegistered (const FUID& cid)
{
	for (const auto& entry : classes)
	{
		// The ID lives in whichever row the entry's form fills; the other row is not read.
		const auto* id = entry.form == PClassEntry::Form::kUnicode ? entry.info16.cid : entry.info8.cid;
		if (FUnknownPrivate::iidEqual (id, cid.toTUID ()))
			return true;
	}
	return false;
}

//------------------------------------------------------------------------
void CPluginFactory::removeAllClasses ()
{
	// Pointers returned by entryAt become invalid here, just as they do when a later registerClass
	// makes the vector reallocate.
	classes.clear ();
}

//------------------------------------------------------------------------
const CPluginFactory::PClassEntry* CPluginFactory::entryAt (int32 index) const
{
	// A negative or too-large index gives null, which every getClassInfo variant turns into
	// kInvalidArgument.
	if (index < 0 || index >= static_cast<int32> (classes.size ()))
		return nullptr;
	return &classes[static_cast<size_t> (index)];
}

//------------------------------------------------------------------------
tresult PLUGIN_API CPluginFactory::getFactoryInfo (PFactoryInfo* info)
{
	if (!info)
		return kInvalidArgument;
	// Hands back the row passed to the constructor, byte for byte.
	std::memcpy (info, &factoryInfo, sizeof (PFactoryInfo));
	return kResultOk;
}

//------------------------------------------------------------------------
int32 PLUGIN_API CPluginFactory::countClasses ()
{
	return static_cast<int32> (classes.size ());
}

//------------------------------------------------------------------------
tresult PLUGIN_API CPluginFactory::getClassInfo (int32 index, PClassInfo* info)
{
	const PClassEntry* entry = entryAt (index);
	if (!info || !entry)
		return kInvalidArgument;
	// A version-1 answer goes through a version-2 row first. A Unicode name is thus converted to
	// UTF-8 and then cut to the shorter version-1 field by copyField8.
	PClassInfo2 row;
	if (entry->form == PClassEntry::Form::kUnicode)
		toInfo2 (row, entry->info16);
	else
		row = entry->info8;

	*info = PClassInfo ();
	std::memcpy (info->cid, row.cid, sizeof (TUID));
	info->cardinality = row.cardinality;
	copyField8 (info->category, countOf (info->category), row.category, countOf (row.category));
	copyField8 (info->name, countOf (info->name), row.name, countOf (row.name));
	return kResultOk;
}

//------------------------------------------------------------------------
tresult PLUGIN_API CPluginFactory::getClassInfo2 (int32 index, PClassInfo2* info)
{
	const PClassEntry* entry = entryAt (index);
	if (!info || !entry)
		return kInvalidArgument;
	// A row registered in the asked form is copied unchanged; a Unicode row converts through
	// toInfo2.
	if (entry->form == PClassEntry::Form::kUnicode)
		toInfo2 (*info, entry->info16);
	else
		*info = entry->info8;
	return kResultOk;
}

//------------------------------------------------------------------------
tresult PLUGIN_API CPluginFactory::getClassInfoUnicode (int32 index, PClassInfoW* info)
{
	const PClassEntry* entry = entryAt (index);
	if (!info || !entry)
		return kInvalidArgument;
	// kInfo1 and kInfo2 entries both convert from info8; for kInfo1, the fields that registration
	// did not fill come from the entry's default row.
	if (entry->form == PClassEntry::Form::kUnicode)
		*info = entry->info16;
	else
		toInfoW (*info, entry->info8);
	return kResultOk;
}

//------------------------------------------------------------------------
tresult PLUGIN_API CPluginFactory::createInstance (FIDString cid, FIDString _iid, void** obj)
{
	// 1. Arguments: without somewhere to put the answer there is nothing to do.
	if (!obj)
		return kInvalidArgument;
	*obj = nullptr;
	// obj is already cleared, so every failing return below leaves it null.
	if (!cid || !_iid)
		return kInvalidArgument;

	// 2. Find the class by its 16 bytes.
	for (const auto& entry : classes)
	{
		const auto* id = entry.form == PClassEntry::Form::kUnicode ? entry.info16.cid : entry.info8.cid;
		// cid is compared as 16 raw bytes against the stored TUID.
		if (!FUnknownPrivate::iidEqual (id, cid))
			continue;

		// 3. Create, ask for the interface, drop the creation reference: the
		//    caller holds the one reference queryInterface added.
		FUnknown* instance = entry.createFunc (entry.context);
		// A null instance from the creation function is reported as kOutOfMemory, with obj still
		// null.
		if (!instance)
			return kOutOfMemory;
		tresult result = instance->queryInterface (_iid, obj);
		// When queryInterface failed, this release drops the creation reference, so the new
		// instance is not kept by the factory either way.
		instance->release ();
		// A success that leaves obj null is also treated as kNoInterface.
		if (result != kResultOk || !*obj)
		{
			*obj = nullptr;
			return kNoInterface;
		}
		return kResultOk;
	}
	// An ID that no entry has gives kNoInterface, the same result as a known class that lacks the
	// interface.
	return kNoInterface;
}

//------------------------------------------------------------------------
tresult PLUGIN_API CPluginFactory::setHostContext (FUnknown* context)
{
	// The new context is retained before the old one is released. Passing the context already held
	// therefore leaves its count unchanged instead of letting it reach 0 first. A null context
	// just lets go of the old one.
	if (context)
		context->addRef ();
	if (hostContext)
		hostContext->release ();
	hostContext = context;
	return kResultOk;
}

//------------------------------------------------------------------------
} // namespace Steinberg
