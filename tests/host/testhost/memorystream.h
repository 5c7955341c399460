//------------------------------------------------------------------------
// MemoryStream: an IBStream over a byte vector, as hosts hand to
// getState / setState, with two fault variants:
//
//   setReadLimit (n)   the stream ends after n bytes: reads never pass
//                      position n (for streams cut at every offset);
//   setWriteLimit (n)  the stream takes only n bytes in all: a write past
//                      that stores what fits and reports the smaller count.
//
// read / write answer kResultOk and report the bytes moved in their
// out-argument (which may be null), like a file stream; a read at the end
// moves 0 bytes. seek accepts kIBSeekSet / Cur / End and refuses positions
// below 0 with kInvalidArgument; seeking past the end is allowed (a later
// write fills the gap with zeros).
//
// The object lives on the stack or as a member: addRef / release count but
// never delete (refCount () lets a test check that no reference leaked).
//
// Thread: any one thread at a time.
//------------------------------------------------------------------------
#pragma once

#include "pluginterfaces/base/ibstream.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace TestHost {

//------------------------------------------------------------------------
class MemoryStream : public Steinberg::IBStream
{
public:
	MemoryStream () = default;
	explicit MemoryStream (std::vector<std::uint8_t> bytes);
	virtual ~MemoryStream () = default;
	MemoryStream (const MemoryStream&) = delete;
	MemoryStream& operator= (const MemoryStream&) = delete;

	/** A stream holding the values as little-endian int32, positioned at 0. */
	static std::vector<std::uint8_t> int32Bytes (std::initializer_list<std::int32_t> values);
	static std::vector<std::uint8_t> int32Bytes (const std::vector<std::int32_t>& values);

	const std::vector<std::uint8_t>& bytes () const { return data; }
	std::int64_t size () const { return static_cast<std::int64_t> (data.size ()); }
	std::int64_t position () const { return pos; }
	/** The whole content read as little-endian int32 (a trailing partial value is dropped). */
	std::vector<std::int32_t> int32s () const;

	/** Replaces the content, moves to 0, keeps the limits. */
	void setBytes (std::vector<std::uint8_t> bytes);
	/** Empties the stream, moves to 0, lifts both limits. */
	void clear ();
	void rewind () { pos = 0; }

	/** Reads stop at this position (negative: no limit). */
	void setReadLimit (std::int64_t bytes) { readLimit = bytes; }
	/** Writes stop at this position (negative: no limit). */
	void setWriteLimit (std::int64_t bytes) { writeLimit = bytes; }

	Steinberg::uint32 refCount () const { return refs; }

	//--- IBStream ---
	Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 numBytes,
	                                    Steinberg::int32* numBytesRead) override;
	Steinberg::tresult PLUGIN_API write (void* buffer, Steinberg::int32 numBytes,
	                                     Steinberg::int32* numBytesWritten) override;
	Steinberg::tresult PLUGIN_API seek (Steinberg::int64 pos, Steinberg::int32 mode,
	                                    Steinberg::int64* result) override;
	Steinberg::tresult PLUGIN_API tell (Steinberg::int64* pos) override;

	//--- FUnknown ---
	Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
	Steinberg::uint32 PLUGIN_API addRef () override { return ++refs; }
	Steinberg::uint32 PLUGIN_API release () override { return refs > 0 ? --refs : 0; }

private:
	std::vector<std::uint8_t> data;
	std::int64_t pos {0};
	std::int64_t readLimit {-1};
	std::int64_t writeLimit {-1};
	Steinberg::uint32 refs {0};
};

//------------------------------------------------------------------------
} // namespace TestHost
