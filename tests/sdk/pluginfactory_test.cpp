//------------------------------------------------------------------------
// CPluginFactory: information, class rows in three forms, createInstance,
// and the module-wide factory pointer.
//------------------------------------------------------------------------
#include "public.sdk/source/main/pluginfactory.h"

#include "public.sdk/source/vst/vstcomponent.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Steinberg;

namespace {

//------------------------------------------------------------------------
// A dummy class that counts its live objects and remembers its context.
int liveObjects = 0;
// Set by Dummy::create, so a test can check which context pointer the factory passed through.
void* lastContext = nullptr;

// liveObjects goes up in the constructor and down in the destructor, so a leaked object shows up
// as a nonzero count in the fixture's destructor.
class Dummy : public Vst::Component
{
public:
	Dummy () { ++liveObjects; }
	~Dummy () override { --liveObjects; }
	// The create function the factory calls. It records the context and returns the new object
	// through IComponent, so the conversion to FUnknown goes through that one base.
	static FUnknown* create (void* context)
	{
		lastContext = context;
		return static_cast<Vst::IComponent*> (new Dummy);
	}
};

// Yields no object, to check that createInstance reports failure and leaves the out pointer null.
FUnknown* createNothing (void*)
{
	return nullptr;
}

// Distinct class IDs for the three fixture rows; every row query is matched back to one of these
// with FUID::fromTUID.
const FUID kFirst (0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10);
const FUID kSecond (0xA1A2A3A4, 0xB1B2B3B4, 0xC1C2C3C4, 0xD1D2D3D4);
const FUID kThird (0xFFFFFFFF, 0, 0xFFFFFFFF, 1);

// Reads a NUL-terminated char16 field as a std::u16string, so whole strings, surrogate pairs
// included, compare against u"" literals.
std::u16string text16 (const char16* s)
{
	return std::u16string (reinterpret_cast<const char16_t*> (s));
}

//------------------------------------------------------------------------
class FactoryTest : public ::testing::Test
{
protected:
	// The rows land at indices 0, 1 and 2. Only the first gets a context, and it has cardinality 1
	// and no class flags.
	FactoryTest ()
	{
		// One row in each form, in this order.
		PClassInfo row1 (kFirst.toTUID (), 1, "Category One", "First");
		// The name is UTF-8 with a two-byte and a four-byte character, so the Unicode query must
		// decode it.
		PClassInfo2 row2 (kSecond.toTUID (), PClassInfo::kManyInstances, "Audio Module Class",
		                  "Caf\xc3\xa9 \xf0\x9f\x8e\xb5", 1, "Fx|Mastering", "", "1.1.0.0", "VST 3.8.1");
		// The name holds a character outside the Basic Multilingual Plane as a surrogate pair,
		// which the 8-bit query must encode as UTF-8.
		PClassInfoW row3 (kThird.toTUID (), 2, "Component Controller Class",
		                  reinterpret_cast<const char16*> (u"Th\u00efrd \U0001F3B5"), 0, "",
		                  reinterpret_cast<const char16*> (u"Vendor"),
		                  reinterpret_cast<const char16*> (u"2.0"),
		                  reinterpret_cast<const char16*> (u"VST 3.7.2"));
		// Passing &contextTag lets CreatesByClassAndInterface check that this pointer reaches
		// Dummy::create.
		EXPECT_TRUE (factory->registerClass (&row1, Dummy::create, &contextTag));
		EXPECT_TRUE (factory->registerClass (&row2, Dummy::create));
		EXPECT_TRUE (factory->registerClass (&row3, Dummy::create));
	}
	// Releases the factory unless a test has already done so and set it to null. The liveObjects
	// check then catches any object that a test made but did not release.
	~FactoryTest () override
	{
		if (factory)
			factory->release ();
		EXPECT_EQ (liveObjects, 0);
	}

	// Only its address is used, as the context; its value is never read.
	int contextTag {0};
	// The fixture holds the factory's one reference, which the destructor gives up.
	CPluginFactory* factory {new CPluginFactory (
	    PFactoryInfo ("Vendor Name", "https://example.org", "mailto:a@example.org", PFactoryInfo::kUnicode))};
};

//------------------------------------------------------------------------
TEST_F (FactoryTest, InformationAndRowsInEveryForm)
{
	PFactoryInfo info;
	ASSERT_EQ (factory->getFactoryInfo (&info), kResultOk);
	EXPECT_STREQ (info.vendor, "Vendor Name");
	EXPECT_STREQ (info.url, "https://example.org");
	EXPECT_STREQ (info.email, "mailto:a@example.org");
	EXPECT_EQ (info.flags, PFactoryInfo::kUnicode);
	// A null destination is refused rather than written.
	EXPECT_EQ (factory->getFactoryInfo (nullptr), kInvalidArgument);

	ASSERT_EQ (factory->countClasses (), 3);
	const FUID ids[] = {kFirst, kSecond, kThird};
	// Whatever form a row was registered in, all three queries return it with the same ID and
	// shared fields, so conversion is checked in every direction.
	for (int32 i = 0; i < 3; ++i)
	{
		PClassInfo r1;
		PClassInfo2 r2;
		PClassInfoW rw;
		ASSERT_EQ (factory->getClassInfo (i, &r1), kResultOk);
		ASSERT_EQ (factory->getClassInfo2 (i, &r2), kResultOk);
		ASSERT_EQ (factory->getClassInfoUnicode (i, &rw), kResultOk);
		EXPECT_EQ (FUID::fromTUID (r1.cid), ids[i]) << i;
		EXPECT_EQ (FUID::fromTUID (r2.cid), ids[i]) << i;
		EXPECT_EQ (FUID::fromTUID (rw.cid), ids[i]) << i;
		EXPECT_STREQ (r1.category, r2.category);
		EXPECT_STREQ (r1.category, rw.category);
		EXPECT_EQ (r1.cardinality, r2.cardinality);
		EXPECT_EQ (r2.classFlags, rw.classFlags);
		EXPECT_STREQ (r1.name, r2.name);
	}

	// Version 1 row: the extra fields are empty.
	PClassInfo2 r2;
	PClassInfoW rw;
	// Return values go unchecked here because the loop above already asserted kResultOk for these
	// indices.
	factory->getClassInfo2 (0, &r2);
	EXPECT_STREQ (r2.name, "First");
	EXPECT_EQ (r2.cardinality, 1);
	EXPECT_STREQ (r2.version, "");
	EXPECT_EQ (r2.classFlags, 0u);

	// 8-bit row as Unicode: UTF-8 decoded, a four-byte character as a surrogate pair.
	factory->getClassInfo2 (1, &r2);
	EXPECT_STREQ (r2.subCategories, "Fx|Mastering");
	EXPECT_STREQ (r2.sdkVersion, "VST 3.8.1");
	EXPECT_EQ (r2.cardinality, PClassInfo::kManyInstances);
	factory->getClassInfoUnicode (1, &rw);
	EXPECT_EQ (text16 (rw.name), u"Caf\u00e9 \U0001F3B5");
	EXPECT_EQ (text16 (rw.version), u"1.1.0.0");
	// An empty vendor converts to an empty string, not garbage.
	EXPECT_EQ (text16 (rw.vendor), u"");
	EXPECT_STREQ (rw.subCategories, "Fx|Mastering");

	// Unicode row as 8-bit: encoded as UTF-8.
	factory->getClassInfo2 (2, &r2);
	// This is the same text as row 3's UTF-16 name, written as UTF-8 bytes.
	EXPECT_STREQ (r2.name, "Th\xc3\xafrd \xf0\x9f\x8e\xb5");
	EXPECT_STREQ (r2.vendor, "Vendor");
	EXPECT_STREQ (r2.version, "2.0");
	EXPECT_STREQ (r2.sdkVersion, "VST 3.7.2");
	EXPECT_EQ (r2.cardinality, 2);
}

//------------------------------------------------------------------------
TEST_F (FactoryTest, RowQueriesOutOfRangeAreRefused)
{
	PClassInfo r1;
	PClassInfo2 r2;
	PClassInfoW rw;
	// -1 is below the range, 3 is one past the last index, and 1000 is far beyond it. All three
	// queries refuse each one.
	for (int32 index : {-1, 3, 1000})
	{
		EXPECT_EQ (factory->getClassInfo (index, &r1), kInvalidArgument) << index;
		EXPECT_EQ (factory->getClassInfo2 (index, &r2), kInvalidArgument) << index;
		EXPECT_EQ (factory->getClassInfoUnicode (index, &rw), kInvalidArgument) << index;
	}
	// A valid index with a null destination is refused as well.
	EXPECT_EQ (factory->getClassInfo (0, nullptr), kInvalidArgument);
	EXPECT_EQ (factory->getClassInfo2 (0, nullptr), kInvalidArgument);
	EXPECT_EQ (factory->getClassInfoUnicode (0, nullptr), kInvalidArgument);
}

//------------------------------------------------------------------------
TEST_F (FactoryTest, FullFieldsAndBadTextConvertSafely)
{
	// Fields filled to the last byte carry no terminator; malformed UTF-8 and a
	// lone surrogate become U+FFFD.
	PClassInfo2 full;
	// Filling every byte with 'x' leaves no terminator in any string field, so each copy must be
	// bounded by its field size.
	std::memset (static_cast<void*> (&full), 'x', sizeof (full));
	// The ID is set after the fill, so the row keeps a known class ID.
	std::memcpy (full.cid, kFirst.toTUID (), sizeof (TUID));
	// The byte 0xFF never occurs in UTF-8, so the test expects U+FFFD followed by 'A'.
	full.vendor[0] = '\xff';
	full.vendor[1] = 'A';
	full.vendor[2] = 0;
	PClassInfoW wide;
	std::memcpy (wide.cid, kSecond.toTUID (), sizeof (TUID));
	for (auto& c : wide.name)
		c = u'y';
	// 0xD800 is a high surrogate followed by 'B' rather than a low one, so it stands alone. The
	// 8-bit query expects the three UTF-8 bytes of U+FFFD, then "B".
	wide.vendor[0] = 0xD800;
	wide.vendor[1] = u'B';

	// A separate factory keeps these rows apart from the fixture's three. It is released by hand
	// because the fixture releases only its own.
	CPluginFactory* f = new CPluginFactory (PFactoryInfo ());
	ASSERT_TRUE (f->registerClass (&full, Dummy::create));
	ASSERT_TRUE (f->registerClass (&wide, Dummy::create));

	PClassInfoW rw;
	ASSERT_EQ (f->getClassInfoUnicode (0, &rw), kResultOk);
	// The unterminated name comes back as kNameSize - 1 characters, leaving the last slot for the
	// terminator. The 8-bit fields below are cut the same way.
	EXPECT_EQ (text16 (rw.name).size (), static_cast<size_t> (PClassInfo::kNameSize - 1));
	EXPECT_EQ (text16 (rw.vendor), u"\uFFFDA");
	EXPECT_EQ (std::strlen (rw.category), static_cast<size_t> (PClassInfo::kCategorySize - 1));
	PClassInfo2 r2;
	ASSERT_EQ (f->getClassInfo2 (1, &r2), kResultOk);
	EXPECT_EQ (std::strlen (r2.name), static_cast<size_t> (PClassInfo::kNameSize - 1));
	EXPECT_STREQ (r2.vendor, "\xef\xbf\xbd" "B");
	PClassInfo r1;
	ASSERT_EQ (f->getClassInfo (0, &r1), kResultOk);
	EXPECT_EQ (std::strlen (r1.name), static_cast<size_t> (PClassInfo::kNameSize - 1));
	f->release ();
}

//------------------------------------------------------------------------
TEST_F (FactoryTest, CreatesByClassAndInterface)
{
	// The context registered with the class reaches the create function; the caller
	// holds the only reference.
	void* obj = nullptr;
	ASSERT_EQ (factory->createInstance (kFirst.toTUID (), Vst::IComponent::iid.toTUID (), &obj), kResultOk);
	ASSERT_NE (obj, nullptr);
	EXPECT_EQ (lastContext, &contextTag);
	EXPECT_EQ (liveObjects, 1);
	// A release result of 0 shows that createInstance handed over exactly one reference and kept
	// none.
	EXPECT_EQ (static_cast<FUnknown*> (obj)->release (), 0u);
	EXPECT_EQ (liveObjects, 0);

	// obj is preset to a non-null value before each case, so the test sees that every failure
	// writes null into it.
	struct Case
	{
		const char* what;
		FIDString cid;
		FIDString iid;
		tresult expected;
	};
	const FUID unknown (9, 9, 9, 9);
	// An unknown class gives kNoInterface, and so does a known class asked for an interface that
	// Dummy does not offer. A null ID of either kind gives kInvalidArgument.
	const Case cases[] = {
	    {"unknown class", unknown.toTUID (), Vst::IComponent::iid.toTUID (), kNoInterface},
	    {"interface not offered", kSecond.toTUID (), Vst::IEditController::iid.toTUID (), kNoInterface},
	    {"null class", nullptr, Vst::IComponent::iid.toTUID (), kInvalidArgument},
	    {"null interface", kSecond.toTUID (), nullptr, kInvalidArgument},
	};
	for (const auto& c : cases)
	{
		obj = reinterpret_cast<void*> (1);
		EXPECT_EQ (factory->createInstance (c.cid, c.iid, &obj), c.expected) << c.what;
		EXPECT_EQ (obj, nullptr) << c.what;
		// In the "interface not offered" case, an object may be made and dropped, so the count
		// must be back at zero.
		EXPECT_EQ (liveObjects, 0) << c.what << ": the refused object is gone";
	}
	EXPECT_EQ (factory->createInstance (kSecond.toTUID (), Vst::IComponent::iid.toTUID (), nullptr),
	           kInvalidArgument);

	// Each call makes a new object.
	void* a = nullptr;
	void* b = nullptr;
	// Two calls for the same class give two distinct live objects. Both are released, so the
	// fixture's count check still passes.
	factory->createInstance (kThird.toTUID (), FUnknown::iid.toTUID (), &a);
	factory->createInstance (kThird.toTUID (), FUnknown::iid.toTUID (), &b);
	EXPECT_NE (a, b);
	EXPECT_EQ (liveObjects, 2);
	static_cast<FUnknown*> (a)->release ();
	static_cast<FUnknown*> (b)->release ();

	// A create function that gives nothing.
	const FUID empty (7, 7, 7, 7);
	PClassInfo row (empty.toTUID (), 1, "Nothing", "Nothing");
	// Registering a create function that yields nothing succeeds; only the creation fails.
	ASSERT_TRUE (factory->registerClass (&row, createNothing));
	// Any result other than kResultOk is accepted here.
	EXPECT_NE (factory->createInstance (empty.toTUID (), FUnknown::iid.toTUID (), &obj), kResultOk);
	EXPECT_EQ (obj, nullptr);
}

//------------------------------------------------------------------------
TEST_F (FactoryTest, RegistrationQueriesAndRemoval)
{
	PClassInfo row (kFirst.toTUID (), 1, "C", "N");
	// Every overload refuses a null row, and a row with a null create function is refused too.
	// Nothing is added, so the count stays at three.
	EXPECT_FALSE (factory->registerClass (static_cast<const PClassInfo*> (nullptr), Dummy::create));
	EXPECT_FALSE (factory->registerClass (static_cast<const PClassInfo2*> (nullptr), Dummy::create));
	EXPECT_FALSE (factory->registerClass (static_cast<const PClassInfoW*> (nullptr), Dummy::create));
	EXPECT_FALSE (factory->registerClass (&row, nullptr));
	EXPECT_EQ (factory->countClasses (), 3);

	EXPECT_TRUE (factory->isClassRegistered (kFirst));
	EXPECT_TRUE (factory->isClassRegistered (kThird));
	EXPECT_FALSE (factory->isClassRegistered (FUID (1, 1, 1, 1)));

	// After removal, createInstance for a once-registered class gives kNoInterface, the same as
	// for an unknown class.
	factory->removeAllClasses ();
	EXPECT_EQ (factory->countClasses (), 0);
	EXPECT_FALSE (factory->isClassRegistered (kFirst));
	void* obj = nullptr;
	EXPECT_EQ (factory->createInstance (kFirst.toTUID (), FUnknown::iid.toTUID (), &obj), kNoInterface);
}

//------------------------------------------------------------------------
TEST_F (FactoryTest, InterfacesAndHostContext)
{
	// FUnknown and every factory interface version resolve on the same object. Each success adds a
	// reference, so release returns 1, which is the fixture's own reference.
	for (const TUID* iid : {&FUnknown::iid.toTUID (), &IPluginFactory::iid.toTUID (),
	                        &IPluginFactory2::iid.toTUID (), &IPluginFactory3::iid.toTUID ()})
	{
		void* obj = nullptr;
		ASSERT_EQ (factory->queryInterface (*iid, &obj), kResultOk);
		EXPECT_EQ (static_cast<FUnknown*> (obj)->release (), 1u);
	}
	void* obj = reinterpret_cast<void*> (1);
	// An interface the factory lacks gives kNoInterface and nulls the out pointer.
	EXPECT_EQ (factory->queryInterface (Vst::IComponent::iid.toTUID (), &obj), kNoInterface);
	EXPECT_EQ (obj, nullptr);

	// The host context is held until replaced or the factory goes.
	FUnknown* context = static_cast<Vst::IComponent*> (new Dummy);
	// The Dummy starts at 1 reference and the factory's hold makes 2, so the probing addRef
	// returns 3; each probe is undone by a release.
	EXPECT_EQ (factory->setHostContext (context), kResultOk);
	EXPECT_EQ (context->addRef (), 3u);
	context->release ();
	// Passing null drops the held context, so the probe returns 2 again.
	EXPECT_EQ (factory->setHostContext (nullptr), kResultOk);
	EXPECT_EQ (context->addRef (), 2u);
	context->release ();
	// Setting factory to null keeps the fixture's destructor from releasing it a second time. The
	// final release returning 0 shows that the factory let go of the context when it was
	// destroyed.
	factory->setHostContext (context);
	factory->release ();
	factory = nullptr;
	EXPECT_EQ (context->release (), 0u);
}

//------------------------------------------------------------------------
TEST (FactoryPointer, ClearedWhenItsFactoryGoes)
{
	// gPluginFactory is module-wide, so this test needs no other test to have left it set.
	ASSERT_EQ (gPluginFactory, nullptr);
	gPluginFactory = new CPluginFactory (PFactoryInfo ());
	// With two references, the first release leaves one and the pointer stays.
	gPluginFactory->addRef ();
	EXPECT_EQ (gPluginFactory->release (), 1u);
	EXPECT_NE (gPluginFactory, nullptr) << "still referenced";
	// The last release destroys the factory, which clears gPluginFactory because the pointer
	// refers to that factory.
	gPluginFactory->release ();
	EXPECT_EQ (gPluginFactory, nullptr);

	// Another factory's end leaves the pointer alone.
	auto* current = new CPluginFactory (PFactoryInfo ());
	gPluginFactory = current;
	// Destroying a factory that gPluginFactory does not point to leaves the pointer alone. current
	// got no extra addRef, so its single release destroys it and clears the pointer.
	auto* other = new CPluginFactory (PFactoryInfo ());
	other->release ();
	EXPECT_EQ (gPluginFactory, current);
	current->release ();
	EXPECT_EQ (gPluginFactory, nullptr);
}

} // namespace
