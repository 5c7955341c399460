// Direct2D, WIC and DirectWrite behind the platform interfaces.
#include "direct2d.h"
#include "win32frame.h"
#include "../iplatformfactory.h"
#include "../../cbitmap.h"
#include "../../cfont.h"
#include "../../cgraphicspath.h"
#include <windows.h>
#include <d2d1.h>
#include <dwrite_3.h>
#include <wincodec.h>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace VSTGUI {
namespace Direct2D {

namespace {

//------------------------------------------------------------------------
constexpr double kPi = 3.14159265358979323846;

// Releases a COM reference if there is one and nulls the pointer, so a second call, or a call on a
// pointer that a failed creation left null, does nothing; the destructors and the clean-up after
// chained SUCCEEDED tests rely on this.
template <typename T>
void release (T*& p)
{
	if (p)
		p->Release ();
	p = nullptr;
}

//------------------------------------------------------------------------
std::wstring toWide (const char* utf8)
{
	if (!utf8 || !*utf8)
		return {};
	// With a length of -1 the count includes the terminating null and this first call only
	// measures: "ab" gives n = 3, the buffer receives L"ab\0", and the resize below trims it to 2
	// characters. A null, empty or unconvertible input yields an empty string.
	const int n = MultiByteToWideChar (CP_UTF8, 0, utf8, -1, nullptr, 0);
	if (n <= 0)
		return {};
	std::wstring result (static_cast<size_t> (n), L'\0');
	MultiByteToWideChar (CP_UTF8, 0, utf8, -1, result.data (), n);
	result.resize (static_cast<size_t> (n - 1));
	return result;
}

//------------------------------------------------------------------------
D2D1_MATRIX_3X2_F toMatrix (const CGraphicsTransform& t)
{
	// Direct2D multiplies a row vector (x' = x·_11 + y·_21 + _31), while the transform applies m12
	// to y when computing x, so the two cross terms trade places; scale and offset go straight
	// across.
	D2D1_MATRIX_3X2_F m;
	m._11 = static_cast<FLOAT> (t.m11);
	m._12 = static_cast<FLOAT> (t.m21);
	m._21 = static_cast<FLOAT> (t.m12);
	m._22 = static_cast<FLOAT> (t.m22);
	m._31 = static_cast<FLOAT> (t.dx);
	m._32 = static_cast<FLOAT> (t.dy);
	return m;
}

D2D1_POINT_2F toPoint (const CPoint& p)
{
	return D2D1::Point2F (static_cast<FLOAT> (p.x), static_cast<FLOAT> (p.y));
}

D2D1_RECT_F toRect (const CRect& r)
{
	return D2D1::RectF (static_cast<FLOAT> (r.left), static_cast<FLOAT> (r.top),
	                    static_cast<FLOAT> (r.right), static_cast<FLOAT> (r.bottom));
}

D2D1_COLOR_F toColor (const CColor& c, double alpha)
{
	// The colour's own alpha is multiplied by alpha: a colour at full alpha drawn with a global
	// alpha of 0.5 gets 0.5, and one at half alpha gets 0.25.
	return D2D1::ColorF (c.normRed<FLOAT> (), c.normGreen<FLOAT> (), c.normBlue<FLOAT> (),
	                     static_cast<FLOAT> (c.normAlpha () * alpha));
}

//------------------------------------------------------------------------
// A path geometry built the way cairo builds paths: a current point, arcs joined to it
// by a line, figures begun by a move.
class PathBuilder
{
public:
	// begin decides whether the figures take part in filling. When the geometry is made but cannot
	// be opened it is dropped, so finish then returns null; every sink call below is guarded, so a
	// failed builder draws nothing.
	explicit PathBuilder (bool filled)
	: begin (filled ? D2D1_FIGURE_BEGIN_FILLED : D2D1_FIGURE_BEGIN_HOLLOW)
	{
		if (SUCCEEDED (d2dFactory ()->CreatePathGeometry (&geometry)) &&
		    FAILED (geometry->Open (&sink)))
			release (geometry);
	}
	~PathBuilder () noexcept
	{
		release (sink);
		release (geometry);
	}

	void setEvenOdd () { if (sink) sink->SetFillMode (D2D1_FILL_MODE_ALTERNATE); }

	// Ends any open figure, unclosed, before starting the next, so consecutive moves give separate
	// figures.
	void moveTo (const CPoint& p)
	{
		endFigure (false);
		start = current = p;
		if (sink)
			sink->BeginFigure (toPoint (p), begin);
		open = true;
	}
	// A line with no open figure starts one at p instead, as cairo does, so a line after a close
	// or at the very start does not draw from a stale point.
	void lineTo (const CPoint& p)
	{
		if (!open)
			return moveTo (p);
		if (sink)
			sink->AddLine (toPoint (p));
		current = p;
	}
	// Without an open figure the curve begins at its first control point.
	void curveTo (const CPoint& c1, const CPoint& c2, const CPoint& end)
	{
		if (!open)
			moveTo (c1);
		if (sink)
			sink->AddBezier (D2D1::BezierSegment (toPoint (c1), toPoint (c2), toPoint (end)));
		current = end;
	}
	// After this, open is false, so the next lineTo or arc begins a fresh figure.
	void close ()
	{
		endFigure (true);
		current = start;
	}
	/** An elliptical arc around center with radii rx, ry from a1 to a2 (radians,
	    clockwise on screen); negative: counter-clockwise. */
	void arc (const CPoint& center, double rx, double ry, double a1, double a2, bool negative = false)
	{
		// The end angle moves by whole turns until it lies on the requested side of the start: a1
		// = π/2, a2 = 0 clockwise becomes a2 = 2π, a sweep of 3π/2; counter-clockwise, a1 = 0, a2
		// = π/2 becomes a2 = -3π/2. Equal angles give a zero sweep.
		if (!negative)
			while (a2 < a1)
				a2 += 2. * kPi;
		else
			while (a2 > a1)
				a2 -= 2. * kPi;
		const CPoint from (center.x + rx * std::cos (a1), center.y + ry * std::sin (a1));
		// Joins the arc to the current figure with a straight line, or starts a figure at the
		// arc's first point when none is open.
		lineTo (from);
		// cubic Bézier segments of at most a quarter turn each, as cairo draws arcs (wine's
		// arc segments come out distorted under a scaling transform)
		const double sweep = a2 - a1;
		// Quarter turns per segment, rounded up; the 1e-9 keeps an exact quarter turn from
		// becoming two through rounding error. A half turn gives 2 segments of π/2, a full turn 4,
		// and a zero sweep still 1, a curve of length zero.
		const int segments = std::max (1, static_cast<int> (std::ceil (std::abs (sweep) / (kPi / 2.) - 1e-9)));
		const double step = sweep / segments;
		// tan (step / 4) as sin / cos: the C runtime's tan would be imported from a DLL
		const double k = 4. / 3. * std::sin (step / 4.) / std::cos (step / 4.);
		double a = a1;
		for (int i = 0; i < segments; ++i, a += step)
		{
			// Control points lie along the tangents at the segment's ends, at k times the radius;
			// the tangent at angle a is (-rx·sin a, ry·cos a), hence the signs. For a quarter turn
			// k = 4/3·tan(π/8) ≈ 0.5523.
			const double b = a + step;
			const CPoint c1 (center.x + rx * (std::cos (a) - k * std::sin (a)),
			                 center.y + ry * (std::sin (a) + k * std::cos (a)));
			const CPoint c2 (center.x + rx * (std::cos (b) + k * std::sin (b)),
			                 center.y + ry * (std::sin (b) - k * std::cos (b)));
			curveTo (c1, c2, CPoint (center.x + rx * std::cos (b), center.y + ry * std::sin (b)));
		}
	}

	/** The finished geometry (null on failure); the builder keeps its reference. */
	ID2D1PathGeometry* finish ()
	{
		// Leaves any open figure unclosed before the sink is closed. The geometry stays owned by
		// the builder and is released by its destructor, so callers draw it before the builder
		// leaves scope.
		endFigure (false);
		if (sink)
		{
			sink->Close ();
			release (sink);
		}
		return geometry;
	}

private:
	// Does nothing without an open figure, so close and finish may follow each other or repeat.
	void endFigure (bool closed)
	{
		if (!open)
			return;
		if (sink)
			sink->EndFigure (closed ? D2D1_FIGURE_END_CLOSED : D2D1_FIGURE_END_OPEN);
		open = false;
	}

	D2D1_FIGURE_BEGIN begin;
	// Owned by the builder; released in the destructor whether or not finish ran.
	ID2D1PathGeometry* geometry {nullptr};
	ID2D1GeometrySink* sink {nullptr};
	// Where the current figure began; close resets current to it.
	CPoint start;
	CPoint current;
	bool open {false};
};

//------------------------------------------------------------------------
ID2D1StrokeStyle* createStrokeStyle (const CLineStyle& style)
{
	// Caps other than round and square fall back to flat, joins other than round and bevel to
	// miter.
	D2D1_CAP_STYLE cap = D2D1_CAP_STYLE_FLAT;
	if (style.getLineCap () == CLineStyle::kLineCapRound)
		cap = D2D1_CAP_STYLE_ROUND;
	else if (style.getLineCap () == CLineStyle::kLineCapSquare)
		cap = D2D1_CAP_STYLE_SQUARE;
	D2D1_LINE_JOIN join = D2D1_LINE_JOIN_MITER;
	if (style.getLineJoin () == CLineStyle::kLineJoinRound)
		join = D2D1_LINE_JOIN_ROUND;
	else if (style.getLineJoin () == CLineStyle::kLineJoinBevel)
		join = D2D1_LINE_JOIN_BEVEL;
	// dash lengths are given in multiples of the line width, as Direct2D takes them
	const auto& lengths = style.getDashLengths ();
	std::vector<FLOAT> dashes;
	for (auto d : lengths)
		dashes.push_back (static_cast<FLOAT> (d));
	// The same cap at the line's start, end and on each dash; 10 is the miter limit; the dash
	// style is solid when there are no dash lengths.
	const auto props = D2D1::StrokeStyleProperties (
	    cap, cap, cap, join, 10.f, dashes.empty () ? D2D1_DASH_STYLE_SOLID : D2D1_DASH_STYLE_CUSTOM,
	    static_cast<FLOAT> (style.getDashPhase ()));
	// Null when creation fails; the Draw calls accept a null style and then draw a plain solid
	// line.
	ID2D1StrokeStyle* result = nullptr;
	d2dFactory ()->CreateStrokeStyle (props, dashes.empty () ? nullptr : dashes.data (),
	                                  static_cast<UINT32> (dashes.size ()), &result);
	return result;
}

//------------------------------------------------------------------------
bool wantsHalfPixelOffset (CCoord lineWidth, const CDrawMode& mode)
{
	// Only in integral draw mode and only for a whole, odd width: a 1-pixel line along y = 10
	// would straddle 9.5 to 10.5 and blur over two pixel rows, while shifted by 0.5 it covers 10
	// to 11 exactly. Widths 2 or 1.5 get no shift.
	if (!mode.integralMode ())
		return false;
	const double w = std::round (lineWidth);
	return w == lineWidth && static_cast<int64_t> (w) % 2 == 1;
}

//------------------------------------------------------------------------
// The pixels of a WIC bitmap, locked for reading and writing.
// WIC allows one lock at a time: while it lives, every lockPixels answers it.
class PixelAccess : public IPlatformBitmapPixelAccess
{
public:
	// Registers itself in the owning bitmap's slot so Bitmap::lockPixels hands out this object
	// instead of asking WIC for a second lock; the destructor clears the slot before releasing the
	// lock.
	PixelAccess (IWICBitmapLock* lock, IPlatformBitmapPixelAccess*& slot) : lock (lock), slot (slot)
	{
		UINT size = 0;
		lock->GetDataPointer (&size, &data);
		lock->GetStride (&stride);
		slot = this;
	}
	~PixelAccess () noexcept override
	{
		slot = nullptr;
		lock->Release ();
	}

	uint8_t* getAddress () const override { return data; }
	uint32_t getBytesPerRow () const override { return stride; }
	// create and createFromPath both make premultiplied BGRA bitmaps, which carry an alpha
	// channel.
	bool hasAlpha () const override { return true; }

private:
	IWICBitmapLock* lock;
	// Refers to the Bitmap's activeLock member, so this object must not outlive that bitmap.
	IPlatformBitmapPixelAccess*& slot;
	BYTE* data {nullptr};
	UINT stride {0};
};

//------------------------------------------------------------------------
// The bundle's fonts as a DirectWrite font collection; null when there are none or
// DirectWrite cannot build one (then the system's fonts are used).
class BundleFonts
{
public:
	~BundleFonts () noexcept { release (collection); }

	// Recomputes the fonts folder on each call and reloads only when it changed, e.g. after the
	// resource base path is set or moved; with no base path the folder is empty and the result
	// null.
	IDWriteFontCollection* get ()
	{
		const auto& base = CBitmap::getResourceBasePath ();
		auto folder = base.empty () ? std::string () : CBitmap::resolveResourcePath ("fonts");
		if (folder != loadedFolder)
		{
			release (collection);
			loadedFolder = folder;
			collection = load (folder);
		}
		return collection;
	}

private:
	// Lists the folder's files without entering subfolders, keeps .ttf, .otf and .ttc in any
	// letter case, and adds each face of each file DirectWrite reports as supported (a .ttc can
	// hold several). Needs IDWriteFactory3; without it, or with nothing added, the result is null.
	static IDWriteFontCollection* load (const std::string& folder)
	{
		if (folder.empty ())
			return nullptr;
		IDWriteFactory3* factory3 = nullptr;
		if (FAILED (writeFactory ()->QueryInterface (__uuidof (IDWriteFactory3),
		                                             reinterpret_cast<void**> (&factory3))))
			return nullptr;
		IDWriteFontSetBuilder* builder = nullptr;
		IDWriteFontCollection* result = nullptr;
		if (SUCCEEDED (factory3->CreateFontSetBuilder (&builder)))
		{
			size_t added = 0;
			WIN32_FIND_DATAW found;
			const auto wideFolder = toWide (folder.c_str ());
			auto find = FindFirstFileW ((wideFolder + L"\\*").c_str (), &found);
			if (find != INVALID_HANDLE_VALUE)
			{
				do
				{
					std::wstring name = found.cFileName;
					const auto dot = name.find_last_of (L'.');
					// A name without a dot is skipped; continue still evaluates the FindNextFileW
					// condition, so the walk goes on.
					if (dot == std::wstring::npos)
						continue;
					auto ext = name.substr (dot + 1);
					for (auto& c : ext)
						c = static_cast<wchar_t> (towlower (c));
					if (ext != L"ttf" && ext != L"otf" && ext != L"ttc")
						continue;
					IDWriteFontFile* file = nullptr;
					if (SUCCEEDED (factory3->CreateFontFileReference ((wideFolder + L"\\" + name).c_str (),
					                                                  nullptr, &file)))
					{
						BOOL supported = FALSE;
						DWRITE_FONT_FILE_TYPE fileType;
						DWRITE_FONT_FACE_TYPE faceType;
						UINT32 faces = 0;
						if (SUCCEEDED (file->Analyze (&supported, &fileType, &faceType, &faces)) && supported)
						{
							for (UINT32 i = 0; i < faces; ++i)
							{
								IDWriteFontFaceReference* face = nullptr;
								if (SUCCEEDED (factory3->CreateFontFaceReference_ (
								        file, i, DWRITE_FONT_SIMULATIONS_NONE, &face)))
								{
									if (SUCCEEDED (builder->AddFontFaceReference (face)))
										++added;
									face->Release ();
								}
							}
						}
						file->Release ();
					}
				} while (FindNextFileW (find, &found));
				FindClose (find);
			}
			IDWriteFontSet* set = nullptr;
			// CreateFontSet runs only when at least one face was added; the IDWriteFontCollection1
			// reference is kept through its base interface and passed to the caller, who owns it.
			if (added > 0 && SUCCEEDED (builder->CreateFontSet (&set)))
			{
				IDWriteFontCollection1* collection1 = nullptr;
				if (SUCCEEDED (factory3->CreateFontCollectionFromFontSet (set, &collection1)))
					result = collection1;
				set->Release ();
			}
			builder->Release ();
		}
		factory3->Release ();
		return result;
	}

	// A newline differs from the empty folder computed without a resource base path, so the first
	// get runs load and records the folder.
	std::string loadedFolder {"\n"};
	IDWriteFontCollection* collection {nullptr};
};

// One cache for the process, built on first use; the returned collection stays owned by it, so
// callers never release it.
IDWriteFontCollection* bundleFonts ()
{
	static BundleFonts fonts;
	return fonts.get ();
}

} // anonymous

//------------------------------------------------------------------------
ID2D1Factory* d2dFactory ()
{
	// Created on first call and kept for the process; null if creation fails. The single-threaded
	// type means Direct2D does no locking of its own around this factory.
	static ID2D1Factory* factory = [] () {
		ID2D1Factory* f = nullptr;
		D2D1CreateFactory (D2D1_FACTORY_TYPE_SINGLE_THREADED, __uuidof (ID2D1Factory), nullptr,
		                   reinterpret_cast<void**> (&f));
		return f;
	}();
	return factory;
}

IWICImagingFactory* wicFactory ()
{
	static IWICImagingFactory* factory = [] () {
		// the host has COM running on its UI thread; a test program may not
		CoInitializeEx (nullptr, COINIT_APARTMENTTHREADED);
		IWICImagingFactory* f = nullptr;
		// An in-process WIC factory made once; null on failure, which create, createFromPath,
		// writePNG and drawBitmap check.
		CoCreateInstance (CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
		                  __uuidof (IWICImagingFactory), reinterpret_cast<void**> (&f));
		return f;
	}();
	return factory;
}

IDWriteFactory* writeFactory ()
{
	static IDWriteFactory* factory = [] () {
		IUnknown* f = nullptr;
		// The shared factory type; the IUnknown out-parameter holds the requested interface, hence
		// the cast.
		DWriteCreateFactory (DWRITE_FACTORY_TYPE_SHARED, __uuidof (IDWriteFactory), &f);
		return static_cast<IDWriteFactory*> (f);
	}();
	return factory;
}

//------------------------------------------------------------------------
// Bitmap
//------------------------------------------------------------------------
Bitmap::Bitmap (IWICBitmap* bitmap) : bitmap (bitmap) {}
// The Bitmap owns the reference handed to its constructor.
Bitmap::~Bitmap () noexcept { bitmap->Release (); }

PlatformBitmapPtr Bitmap::create (const CPoint& size)
{
	auto wic = wicFactory ();
	IWICBitmap* b = nullptr;
	// Fractional sizes are truncated; the pixel format matches what createFromPath produces and
	// what offscreen contexts draw into.
	if (!wic || FAILED (wic->CreateBitmap (static_cast<UINT> (size.x), static_cast<UINT> (size.y),
	                                       GUID_WICPixelFormat32bppPBGRA, WICBitmapCacheOnLoad, &b)))
		return nullptr;
	// WIC leaves new pixels undefined: clear them
	PlatformBitmapPtr result = makeOwned<Bitmap> (b);
	// Rows are cleared one at a time because the stride can exceed width × 4 bytes. The pixel
	// access dies at the end of this block, releasing the WIC lock before the bitmap is returned.
	if (auto pixels = result->lockPixels ())
	{
		for (uint32_t y = 0; y < static_cast<uint32_t> (size.y); ++y)
			std::fill_n (pixels->getAddress () + y * pixels->getBytesPerRow (),
			             static_cast<size_t> (size.x) * 4, uint8_t {0});
	}
	return result;
}

// Only PNG files decode: another container or any failed step yields null. The first frame is
// converted to premultiplied BGRA and cached in memory, so decoder, frame and converter can be
// released right after.
PlatformBitmapPtr Bitmap::createFromPath (const std::string& path)
{
	auto wic = wicFactory ();
	if (!wic)
		return nullptr;
	IWICBitmapDecoder* decoder = nullptr;
	IWICBitmapFrameDecode* frame = nullptr;
	IWICFormatConverter* converter = nullptr;
	IWICBitmap* b = nullptr;
	GUID format {};
	const auto widePath = toWide (path.c_str ());
	if (SUCCEEDED (wic->CreateDecoderFromFilename (widePath.c_str (), nullptr, GENERIC_READ,
	                                               WICDecodeMetadataCacheOnDemand, &decoder)) &&
	    SUCCEEDED (decoder->GetContainerFormat (&format)) && format == GUID_ContainerFormatPng &&
	    SUCCEEDED (decoder->GetFrame (0, &frame)) && SUCCEEDED (wic->CreateFormatConverter (&converter)) &&
	    SUCCEEDED (converter->Initialize (frame, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone,
	                                      nullptr, 0., WICBitmapPaletteTypeCustom)))
		wic->CreateBitmapFromSource (converter, WICBitmapCacheOnLoad, &b);
	release (converter);
	release (frame);
	release (decoder);
	if (!b)
		return nullptr;
	return makeOwned<Bitmap> (b);
}

CPoint Bitmap::getSize () const
{
	UINT w = 0, h = 0;
	bitmap->GetSize (&w, &h);
	return CPoint (w, h);
}

SharedPointer<IPlatformBitmapPixelAccess> Bitmap::lockPixels ()
{
	// While a PixelAccess lives, callers share it; otherwise the whole bitmap is locked for
	// reading and writing, and WIC refusing the lock gives null.
	if (activeLock)
		return shared (activeLock);
	UINT w = 0, h = 0;
	bitmap->GetSize (&w, &h);
	WICRect rect {0, 0, static_cast<INT> (w), static_cast<INT> (h)};
	IWICBitmapLock* lock = nullptr;
	if (FAILED (bitmap->Lock (&rect, WICBitmapLockRead | WICBitmapLockWrite, &lock)))
		return nullptr;
	return makeOwned<PixelAccess> (lock, activeLock);
}

bool Bitmap::writePNG (UTF8StringPtr path) const
{
	auto wic = wicFactory ();
	// A null path or missing factory returns false before any file is touched.
	if (!wic || !path)
		return false;
	IWICStream* stream = nullptr;
	IWICBitmapEncoder* encoder = nullptr;
	IWICBitmapFrameEncode* frame = nullptr;
	bool ok = false;
	UINT w = 0, h = 0;
	bitmap->GetSize (&w, &h);
	// In-out: SetPixelFormat may replace it with the nearest format the PNG encoder accepts.
	WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
	const auto widePath = toWide (path);
	// PNG holds straight alpha: the encoder converts from the premultiplied pixels
	if (SUCCEEDED (wic->CreateStream (&stream)) &&
	    SUCCEEDED (stream->InitializeFromFilename (widePath.c_str (), GENERIC_WRITE)) &&
	    SUCCEEDED (wic->CreateEncoder (GUID_ContainerFormatPng, nullptr, &encoder)) &&
	    SUCCEEDED (encoder->Initialize (stream, WICBitmapEncoderNoCache)) &&
	    SUCCEEDED (encoder->CreateNewFrame (&frame, nullptr)) && SUCCEEDED (frame->Initialize (nullptr)) &&
	    SUCCEEDED (frame->SetSize (w, h)) && SUCCEEDED (frame->SetPixelFormat (&format)))
	{
		IWICFormatConverter* converter = nullptr;
		IWICBitmapSource* source = bitmap;
		// A converter is inserted only when the chosen format differs from the bitmap's
		// premultiplied BGRA; if it cannot be made, the raw pixels are written.
		if (format != GUID_WICPixelFormat32bppPBGRA && SUCCEEDED (wic->CreateFormatConverter (&converter)) &&
		    SUCCEEDED (converter->Initialize (bitmap, format, WICBitmapDitherTypeNone, nullptr, 0.,
		                                      WICBitmapPaletteTypeCustom)))
			source = converter;
		// The file is complete only once the frame and then the encoder commit; ok stays false
		// otherwise, and all objects are released either way.
		ok = SUCCEEDED (frame->WriteSource (source, nullptr)) && SUCCEEDED (frame->Commit ()) &&
		     SUCCEEDED (encoder->Commit ());
		release (converter);
	}
	release (frame);
	release (encoder);
	release (stream);
	return ok;
}

//------------------------------------------------------------------------
// GraphicsDeviceContext
//------------------------------------------------------------------------
GraphicsDeviceContext::GraphicsDeviceContext (ID2D1RenderTarget* target, const CRect& surfaceRect,
                                              double scaleFactor)
: target (target), surfaceRect (surfaceRect), scaleFactor (scaleFactor)
{
	// Holds its own reference; the factory releases its reference right after constructing the
	// context.
	if (target)
		target->AddRef ();
	// Until a clip is set, the whole surface may be drawn on.
	state.clipRect = surfaceRect;
}

GraphicsDeviceContext::~GraphicsDeviceContext () noexcept
{
	if (target)
	{
		// Closes a draw left open by beginDraw so the target is not released mid-draw.
		if (drawing)
			target->EndDraw ();
		target->Release ();
	}
}

void GraphicsDeviceContext::beginDraw ()
{
	// The drawing flag keeps BeginDraw from running twice: one BeginDraw spans every operation
	// until endDraw.
	if (target && !drawing)
	{
		target->BeginDraw ();
		drawing = true;
	}
}

void GraphicsDeviceContext::endDraw ()
{
	if (target && drawing)
	{
		target->EndDraw ();
		drawing = false;
	}
}

CGraphicsTransform GraphicsDeviceContext::deviceTransform () const
{
	// Maps surface coordinates to device pixels by scaling and moving surfaceRect's top-left to
	// the origin: with left = 100 and scale 2, x = 150 lands on device pixel 100; state.transform
	// is combined with it.
	CGraphicsTransform surface;
	surface.scale (scaleFactor, scaleFactor);
	surface.translate (-surfaceRect.left * scaleFactor, -surfaceRect.top * scaleFactor);
	return surface * state.transform;
}

bool GraphicsDeviceContext::beginOp (const CGraphicsTransform* extra)
{
	// Returns false, drawing nothing, without a target or with an empty clip. The clip is pushed
	// under the surface transform alone so it stays in surface coordinates whatever
	// state.transform holds; only then is the full transform, with extra, set. Each true return
	// must be matched by endOp.
	if (!target || state.clipRect.isEmpty ())
		return false;
	beginDraw ();
	CGraphicsTransform surface;
	surface.scale (scaleFactor, scaleFactor);
	surface.translate (-surfaceRect.left * scaleFactor, -surfaceRect.top * scaleFactor);
	target->SetTransform (toMatrix (surface));
	target->PushAxisAlignedClip (toRect (state.clipRect), D2D1_ANTIALIAS_MODE_ALIASED);
	auto t = deviceTransform ();
	if (extra)
		t = t * *extra;
	target->SetTransform (toMatrix (t));
	target->SetAntialiasMode (state.drawMode.antiAliasing () ? D2D1_ANTIALIAS_MODE_PER_PRIMITIVE
	                                                         : D2D1_ANTIALIAS_MODE_ALIASED);
	return true;
}

// Pops the clip pushed by beginOp, so it may follow only a beginOp that returned true.
void GraphicsDeviceContext::endOp () { target->PopAxisAlignedClip (); }

void GraphicsDeviceContext::fill (ID2D1Geometry* geometry, const CColor& color)
{
	ID2D1SolidColorBrush* brush = nullptr;
	// A null geometry, from a failed builder, draws nothing; the brush lives for this one call.
	if (geometry && SUCCEEDED (target->CreateSolidColorBrush (toColor (color, state.globalAlpha), &brush)))
	{
		target->FillGeometry (geometry, brush);
		brush->Release ();
	}
}

void GraphicsDeviceContext::stroke (ID2D1Geometry* geometry)
{
	ID2D1SolidColorBrush* brush = nullptr;
	if (!geometry ||
	    FAILED (target->CreateSolidColorBrush (toColor (state.frameColor, state.globalAlpha), &brush)))
		return;
	auto strokeStyle = createStrokeStyle (state.lineStyle);
	// Width in user units, so it grows with the transform's scale.
	target->DrawGeometry (geometry, brush, static_cast<FLOAT> (state.lineWidth), strokeStyle);
	release (strokeStyle);
	brush->Release ();
}

bool GraphicsDeviceContext::drawLines (const LineList& lines)
{
	// An empty list returns false before beginOp, so no draw is begun.
	if (lines.empty () || !beginOp ())
		return false;
	const double shift = wantsHalfPixelOffset (state.lineWidth, state.drawMode) ? 0.5 : 0.;
	// Hollow figures; each pair is its own figure because moveTo ends the previous one.
	PathBuilder path (false);
	for (const auto& l : lines)
	{
		path.moveTo (CPoint (l.first.x + shift, l.first.y + shift));
		path.lineTo (CPoint (l.second.x + shift, l.second.y + shift));
	}
	stroke (path.finish ());
	endOp ();
	return true;
}

bool GraphicsDeviceContext::drawPolygon (const PointList& points, PlatformGraphicsDrawStyle style)
{
	// Fewer than two points draw nothing and return false.
	if (points.size () < 2 || !beginOp ())
		return false;
	// Filled styles close the outline back to the first point; the stroke-only style leaves it
	// open. With both, the fill goes first so the outline lies on top.
	PathBuilder path (style != PlatformGraphicsDrawStyle::Stroked);
	path.moveTo (points[0]);
	for (size_t i = 1; i < points.size (); ++i)
		path.lineTo (points[i]);
	if (style != PlatformGraphicsDrawStyle::Stroked)
		path.close ();
	auto geometry = path.finish ();
	if (style != PlatformGraphicsDrawStyle::Stroked)
		fill (geometry, state.fillColor);
	if (style != PlatformGraphicsDrawStyle::Filled)
		stroke (geometry);
	endOp ();
	return true;
}

bool GraphicsDeviceContext::drawRect (const CRect& rect, PlatformGraphicsDrawStyle style)
{
	if (!beginOp ())
		return false;
	CRect r (rect);
	// normalize swaps reversed edges, so a rectangle given right to left still fills.
	r.normalize ();
	ID2D1SolidColorBrush* brush = nullptr;
	if (style != PlatformGraphicsDrawStyle::Stroked &&
	    SUCCEEDED (target->CreateSolidColorBrush (toColor (state.fillColor, state.globalAlpha), &brush)))
	{
		target->FillRectangle (toRect (r), brush);
		release (brush);
	}
	if (style != PlatformGraphicsDrawStyle::Filled &&
	    SUCCEEDED (target->CreateSolidColorBrush (toColor (state.frameColor, state.globalAlpha), &brush)))
	{
		// the outline lies inside the rectangle
		const CCoord half = state.lineWidth / 2.;
		// A 0 to 10 rectangle with width 2 gets its outline along 1 to 9, whose ink covers exactly
		// 0 to 10.
		CRect s (r);
		s.inset (half, half);
		auto strokeStyle = createStrokeStyle (state.lineStyle);
		target->DrawRectangle (toRect (s), brush, static_cast<FLOAT> (state.lineWidth), strokeStyle);
		release (strokeStyle);
		release (brush);
	}
	endOp ();
	return true;
}

bool GraphicsDeviceContext::drawArc (const CRect& rect, double startAngle, double endAngle,
                                     PlatformGraphicsDrawStyle style)
{
	if (rect.getWidth () <= 0. || rect.getHeight () <= 0. || !beginOp ())
		return false;
	const bool filled = style != PlatformGraphicsDrawStyle::Stroked;
	const auto center = rect.getCenter ();
	PathBuilder path (filled);
	// A filled arc is a pie: the move to the centre, the arc's joining line from it and the close
	// back to it. A stroked arc is the curve alone, begun at its first point. Angles arrive in
	// degrees.
	if (filled)
		path.moveTo (center);
	path.arc (center, rect.getWidth () / 2., rect.getHeight () / 2., startAngle * kPi / 180.,
	          endAngle * kPi / 180.);
	if (filled)
		path.close ();
	auto geometry = path.finish ();
	if (filled)
		fill (geometry, state.fillColor);
	if (style != PlatformGraphicsDrawStyle::Filled)
		stroke (geometry);
	endOp ();
	return true;
}

bool GraphicsDeviceContext::drawEllipse (const CRect& rect, PlatformGraphicsDrawStyle style)
{
	if (rect.getWidth () <= 0. || rect.getHeight () <= 0. || !beginOp ())
		return false;
	const auto center = toPoint (rect.getCenter ());
	ID2D1SolidColorBrush* brush = nullptr;
	if (style != PlatformGraphicsDrawStyle::Stroked &&
	    SUCCEEDED (target->CreateSolidColorBrush (toColor (state.fillColor, state.globalAlpha), &brush)))
	{
		target->FillEllipse (D2D1::Ellipse (center, static_cast<FLOAT> (rect.getWidth () / 2.),
		                                    static_cast<FLOAT> (rect.getHeight () / 2.)),
		                     brush);
		release (brush);
	}
	if (style != PlatformGraphicsDrawStyle::Filled &&
	    SUCCEEDED (target->CreateSolidColorBrush (toColor (state.frameColor, state.globalAlpha), &brush)))
	{
		// The stroke radii shrink by half the width so the outline lies inside, floored at 0 when
		// the line is wider than the ellipse.
		const CCoord half = state.lineWidth / 2.;
		auto strokeStyle = createStrokeStyle (state.lineStyle);
		target->DrawEllipse (
		    D2D1::Ellipse (center, static_cast<FLOAT> (std::max (rect.getWidth () / 2. - half, 0.)),
		                   static_cast<FLOAT> (std::max (rect.getHeight () / 2. - half, 0.))),
		    brush, static_cast<FLOAT> (state.lineWidth), strokeStyle);
		release (strokeStyle);
		release (brush);
	}
	endOp ();
	return true;
}

bool GraphicsDeviceContext::drawPoint (const CPoint& point, const CColor& color)
{
	if (!beginOp ())
		return false;
	ID2D1SolidColorBrush* brush = nullptr;
	if (SUCCEEDED (target->CreateSolidColorBrush (toColor (color, state.globalAlpha), &brush)))
	{
		// One unit square at the point in user coordinates, so under a scale it covers more than
		// one device pixel.
		target->FillRectangle (toRect (CRect (point.x, point.y, point.x + 1., point.y + 1.)), brush);
		brush->Release ();
	}
	endOp ();
	return true;
}

bool GraphicsDeviceContext::clearRect (const CRect& rect)
{
	if (!beginOp ())
		return false;
	// Clear ignores blending and fills the whole active clip with transparent, so the rectangle is
	// pushed as a further clip, intersected with the state's, to confine it.
	target->PushAxisAlignedClip (toRect (rect), D2D1_ANTIALIAS_MODE_ALIASED);
	target->Clear (D2D1::ColorF (0.f, 0.f, 0.f, 0.f));
	target->PopAxisAlignedClip ();
	endOp ();
	return true;
}

bool GraphicsDeviceContext::drawBitmap (IPlatformBitmap& bitmap, const CRect& dest, const CPoint& offset,
                                        double alpha)
{
	auto wicBitmap = dynamic_cast<Bitmap*> (&bitmap);
	// Only this file's Bitmap type can be drawn; any other returns false.
	if (!wicBitmap || dest.isEmpty () || !beginOp ())
		return false;
	// only the destination receives pixels; the source part starts at offset. When that
	// part lies on whole pixels inside the bitmap, it is drawn on its own: scaled drawing
	// then samples only it (no bleeding from neighbouring film-strip images).
	const double scale = bitmap.getScaleFactor ();
	const auto size = bitmap.getSize ();
	// The source part in bitmap pixels: scale 2, offset (0, 40) and a 20×20 destination give (0,
	// 80, 40, 120).
	CRect source (offset.x * scale, offset.y * scale, (offset.x + dest.getWidth ()) * scale,
	              (offset.y + dest.getHeight ()) * scale);
	const bool wholePixels = source.left == std::floor (source.left) &&
	                         source.top == std::floor (source.top) &&
	                         source.right == std::floor (source.right) &&
	                         source.bottom == std::floor (source.bottom);
	const bool inside = source.left >= 0. && source.top >= 0. && source.right <= size.x &&
	                    source.bottom <= size.y;
	IWICBitmapClipper* clipper = nullptr;
	// The clipper needs whole pixels inside the bitmap and a non-empty part; otherwise the whole
	// bitmap is uploaded.
	if (wholePixels && inside && !source.isEmpty () && wicFactory () &&
	    SUCCEEDED (wicFactory ()->CreateBitmapClipper (&clipper)))
	{
		const WICRect part {static_cast<INT> (source.left), static_cast<INT> (source.top),
		                    static_cast<INT> (source.getWidth ()), static_cast<INT> (source.getHeight ())};
		if (FAILED (clipper->Initialize (wicBitmap->getWICBitmap (), &part)))
			release (clipper);
	}
	ID2D1Bitmap* d2dBitmap = nullptr;
	HRESULT made = clipper ? target->CreateBitmapFromWicBitmap (clipper, nullptr, &d2dBitmap)
	                       : target->CreateBitmapFromWicBitmap (wicBitmap->getWICBitmap (), nullptr, &d2dBitmap);
	if (clipper && SUCCEEDED (made))
	{
		// The uploaded bitmap holds only the part, so the source moves to its origin: (0, 0, 40,
		// 40) in the example.
		source.offset (-source.left, -source.top);
		const CRect whole (dest.left, dest.top, dest.right, dest.bottom);
		target->PushAxisAlignedClip (toRect (dest), D2D1_ANTIALIAS_MODE_ALIASED);
		target->DrawBitmap (d2dBitmap, toRect (whole), static_cast<FLOAT> (alpha * state.globalAlpha),
		                    D2D1_BITMAP_INTERPOLATION_MODE_LINEAR, toRect (source));
		target->PopAxisAlignedClip ();
		d2dBitmap->Release ();
		release (clipper);
		endOp ();
		return true;
	}
	release (clipper);
	if (SUCCEEDED (made))
	{
		// The source is trimmed to the bitmap and the destination by the same amount in user
		// units: scale 1, offset x = -5, destination 0 to 20 gives source -5 to 15, trimmed to 0
		// to 15 and drawn at 5 to 20.
		source.bound (CRect (0., 0., size.x, size.y));
		if (!source.isEmpty ())
		{
			const CRect target2 (dest.left + (source.left / scale - offset.x),
			                     dest.top + (source.top / scale - offset.y),
			                     dest.left + (source.right / scale - offset.x),
			                     dest.top + (source.bottom / scale - offset.y));
			target->PushAxisAlignedClip (toRect (dest), D2D1_ANTIALIAS_MODE_ALIASED);
			target->DrawBitmap (d2dBitmap, toRect (target2), static_cast<FLOAT> (alpha * state.globalAlpha),
			                    D2D1_BITMAP_INTERPOLATION_MODE_LINEAR, toRect (source));
			target->PopAxisAlignedClip ();
		}
		d2dBitmap->Release ();
	}
	endOp ();
	return true;
}

bool GraphicsDeviceContext::drawGraphicsPath (const CGraphicsPath& graphicsPath,
                                              PlatformGraphicsPathDrawMode mode,
                                              const CGraphicsTransform* transformation)
{
	// transformation applies on top of the device transform for this path only.
	if (graphicsPath.empty () || !beginOp (transformation))
		return false;
	const bool stroked = mode == PlatformGraphicsPathDrawMode::Stroked;
	PathBuilder path (!stroked);
	// FilledEvenOdd sets the even-odd rule on the sink; stroked paths use hollow figures.
	if (mode == PlatformGraphicsPathDrawMode::FilledEvenOdd)
		path.setEvenOdd ();
	for (const auto& e : graphicsPath.getElements ())
	{
		switch (e.type)
		{
			case CGraphicsPath::Element::kRect:
				// Each rectangle element is its own closed figure, drawn clockwise from the
				// top-left.
				path.moveTo (CPoint (e.rect.left, e.rect.top));
				path.lineTo (CPoint (e.rect.right, e.rect.top));
				path.lineTo (CPoint (e.rect.right, e.rect.bottom));
				path.lineTo (CPoint (e.rect.left, e.rect.bottom));
				path.close ();
				break;
			case CGraphicsPath::Element::kEllipse:
			case CGraphicsPath::Element::kArc:
			{
				const auto c = e.rect.getCenter ();
				// Radii floored at a tiny positive value so a zero-width or zero-height rectangle
				// still gives a usable arc.
				const double rx = std::max (e.rect.getWidth (), 1e-9) / 2.;
				const double ry = std::max (e.rect.getHeight (), 1e-9) / 2.;
				// An ellipse begins at its rightmost point, angle 0, so the arc's joining line has
				// length zero; an arc element joins the current figure and runs counter-clockwise
				// when clockwise is false. Angles arrive in degrees.
				if (e.type == CGraphicsPath::Element::kEllipse)
				{
					path.moveTo (CPoint (c.x + rx, c.y));
					path.arc (c, rx, ry, 0., 2. * kPi);
					path.close ();
				}
				else
					path.arc (c, rx, ry, e.a1 * kPi / 180., e.a2 * kPi / 180., !e.clockwise);
				break;
			}
			case CGraphicsPath::Element::kRoundRect:
			{
				const auto& r = e.rect;
				// a1 holds the corner radius, clamped to half the shorter side: a 40×20 rectangle
				// asking for 30 gets 10. The quarter arcs run clockwise from the top right; each
				// arc's joining line draws the straight edge before its corner, and close draws
				// the top edge.
				const double rad = std::min (e.a1, std::min (r.getWidth (), r.getHeight ()) / 2.);
				path.moveTo (CPoint (r.right - rad, r.top));
				path.arc (CPoint (r.right - rad, r.top + rad), rad, rad, -kPi / 2., 0.);
				path.arc (CPoint (r.right - rad, r.bottom - rad), rad, rad, 0., kPi / 2.);
				path.arc (CPoint (r.left + rad, r.bottom - rad), rad, rad, kPi / 2., kPi);
				path.arc (CPoint (r.left + rad, r.top + rad), rad, rad, kPi, 1.5 * kPi);
				path.close ();
				break;
			}
			case CGraphicsPath::Element::kLine: path.lineTo (e.p1); break;
			case CGraphicsPath::Element::kBezierCurve: path.curveTo (e.p1, e.p2, e.p3); break;
			case CGraphicsPath::Element::kBeginSubpath: path.moveTo (e.p1); break;
			case CGraphicsPath::Element::kCloseSubpath: path.close (); break;
		}
	}
	// Fill or stroke draws nothing if the builder failed.
	auto geometry = path.finish ();
	if (stroked)
		stroke (geometry);
	else
		fill (geometry, state.fillColor);
	endOp ();
	return true;
}

//------------------------------------------------------------------------
// DirectWriteFont
//------------------------------------------------------------------------
DirectWriteFont::DirectWriteFont (const UTF8String& name, CCoord size, int32_t style) : style (style)
{
	auto factory = writeFactory ();
	if (!factory)
		return;
	// A size of 0 or below becomes 12; it is used directly as the DirectWrite font size.
	const FLOAT pixels = static_cast<FLOAT> (size > 0. ? size : 12.);
	const auto weight = (style & kBoldFace) ? DWRITE_FONT_WEIGHT_BOLD : DWRITE_FONT_WEIGHT_NORMAL;
	const auto slant = (style & kItalicFace) ? DWRITE_FONT_STYLE_ITALIC : DWRITE_FONT_STYLE_NORMAL;

	// the family among the bundle's fonts, else the closest there (its first family);
	// without bundle fonts, the system's (an empty name: its sans-serif font)
	auto collection = bundleFonts ();
	std::wstring family = toWide (name.empty () ? "" : name.data ());
	// Where the metrics come from: the bundle's collection, owned by the cache, or without one the
	// system collection, whose reference is released at the end.
	IDWriteFontCollection* metricsCollection = collection;
	if (collection)
	{
		UINT32 index = 0;
		BOOL exists = FALSE;
		// An empty or unknown name among bundle fonts falls back to the collection's first family,
		// read by its first localized name.
		if (family.empty () || FAILED (collection->FindFamilyName (family.c_str (), &index, &exists)) ||
		    !exists)
		{
			family.clear ();
			IDWriteFontFamily* first = nullptr;
			IDWriteLocalizedStrings* names = nullptr;
			UINT32 length = 0;
			if (collection->GetFontFamilyCount () > 0 && SUCCEEDED (collection->GetFontFamily (0, &first)) &&
			    SUCCEEDED (first->GetFamilyNames (&names)) && SUCCEEDED (names->GetStringLength (0, &length)))
			{
				// GetString needs room for the terminating null, hence length + 1 and the trim
				// afterwards.
				family.resize (length + 1);
				names->GetString (0, family.data (), length + 1);
				family.resize (length);
			}
			release (names);
			release (first);
		}
	}
	else if (SUCCEEDED (factory->GetSystemFontCollection (&metricsCollection)))
	{
		// a family the system lacks (or the generic "Sans"): its usual sans-serif fonts,
		// else its first family
		auto has = [&] (const std::wstring& f) {
			UINT32 i = 0;
			BOOL found = FALSE;
			return !f.empty () && SUCCEEDED (metricsCollection->FindFamilyName (f.c_str (), &i, &found)) &&
			       found;
		};
		// An empty name counts as missing, so it also goes through the candidates and then the
		// first family.
		if (!has (family))
		{
			family.clear ();
			for (const wchar_t* candidate : {L"Segoe UI", L"Arial", L"DejaVu Sans", L"Liberation Sans"})
				if (has (candidate))
				{
					family = candidate;
					break;
				}
		}
		IDWriteFontFamily* first = nullptr;
		IDWriteLocalizedStrings* names = nullptr;
		UINT32 length = 0;
		if (family.empty () && metricsCollection->GetFontFamilyCount () > 0 &&
		    SUCCEEDED (metricsCollection->GetFontFamily (0, &first)) &&
		    SUCCEEDED (first->GetFamilyNames (&names)) && SUCCEEDED (names->GetStringLength (0, &length)))
		{
			family.resize (length + 1);
			names->GetString (0, family.data (), length + 1);
			family.resize (length);
		}
		release (names);
		release (first);
	}
	// A null collection makes DirectWrite use the system fonts; a failure leaves format null, and
	// every later layout is then null.
	factory->CreateTextFormat (family.c_str (), collection, weight, slant, DWRITE_FONT_STRETCH_NORMAL,
	                           pixels, L"en-us", &format);

	// metrics of the resolved font
	UINT32 index = 0;
	BOOL exists = FALSE;
	IDWriteFontFamily* fontFamily = nullptr;
	IDWriteFont* font = nullptr;
	if (metricsCollection && SUCCEEDED (metricsCollection->FindFamilyName (family.c_str (), &index, &exists)) &&
	    exists && SUCCEEDED (metricsCollection->GetFontFamily (index, &fontFamily)) &&
	    SUCCEEDED (fontFamily->GetFirstMatchingFont (weight, DWRITE_FONT_STRETCH_NORMAL, slant, &font)))
	{
		DWRITE_FONT_METRICS metrics;
		font->GetMetrics (&metrics);
		// Design units to pixels: at 2048 units per em and size 12, an ascent of 1854 units gives
		// about 10.86. Without a matching font, ascent, descent and capHeight keep the values they
		// had.
		const double unit = pixels / static_cast<double> (metrics.designUnitsPerEm);
		ascent = metrics.ascent * unit;
		descent = metrics.descent * unit;
		capHeight = metrics.capHeight * unit;
	}
	release (font);
	release (fontFamily);
	if (!collection)
		release (metricsCollection);
}

DirectWriteFont::~DirectWriteFont () noexcept { release (format); }

namespace {
IDWriteTextLayout* createLayout (IDWriteTextFormat* format, int32_t style, const std::wstring& text)
{
	IDWriteTextLayout* layout = nullptr;
	// The 100000 box keeps practical strings on one line; underline and strikethrough cover the
	// whole text.
	if (!format || FAILED (writeFactory ()->CreateTextLayout (text.c_str (), static_cast<UINT32> (text.size ()),
	                                                         format, 100000.f, 100000.f, &layout)))
		return nullptr;
	const DWRITE_TEXT_RANGE all {0, static_cast<UINT32> (text.size ())};
	if (style & kUnderlineFace)
		layout->SetUnderline (TRUE, all);
	if (style & kStrikethroughFace)
		layout->SetStrikethrough (TRUE, all);
	return layout;
}
} // anonymous

CCoord DirectWriteFont::getStringWidth (IPlatformGraphicsDeviceContext*, UTF8StringPtr string, bool) const
{
	// The device and antialias flag play no part; trailing spaces count towards the width.
	const auto text = toWide (string);
	if (text.empty ())
		return 0.;
	auto layout = createLayout (format, style, text);
	if (!layout)
		return 0.;
	DWRITE_TEXT_METRICS metrics;
	const bool ok = SUCCEEDED (layout->GetMetrics (&metrics));
	layout->Release ();
	return ok ? metrics.widthIncludingTrailingWhitespace : 0.;
}

void DirectWriteFont::drawString (IPlatformGraphicsDeviceContext& device, UTF8StringPtr string,
                                  const CPoint& point, const CColor& color, bool antialias) const
{
	auto d2dDevice = dynamic_cast<GraphicsDeviceContext*> (&device);
	const auto text = toWide (string);
	if (!d2dDevice || text.empty ())
		return;
	auto layout = createLayout (format, style, text);
	if (!layout)
		return;
	DWRITE_LINE_METRICS line;
	UINT32 lines = 0;
	// The first line's baseline, since point is a baseline origin but the layout is placed by its
	// top-left; the font's ascent stands in if line metrics fail.
	const double baseline = SUCCEEDED (layout->GetLineMetrics (&line, 1, &lines)) ? line.baseline : ascent;
	if (d2dDevice->beginOp ())
	{
		auto target = d2dDevice->getRenderTarget ();
		// the origin and the baseline on whole device pixels, whatever the zoom
		const auto t = d2dDevice->deviceTransform ();
		// The point is rounded in device pixels and mapped back: at scale 1.5, y = 10.5 becomes
		// 15.75, rounds to 16 and returns as about 10.667.
		CPoint p (point);
		t.transform (p);
		p.x = std::round (p.x);
		p.y = std::round (p.y);
		t.inverse ().transform (p);
		target->SetTextAntialiasMode (antialias ? D2D1_TEXT_ANTIALIAS_MODE_GRAYSCALE
		                                        : D2D1_TEXT_ANTIALIAS_MODE_ALIASED);
		ID2D1SolidColorBrush* brush = nullptr;
		if (SUCCEEDED (target->CreateSolidColorBrush (toColor (color, d2dDevice->getGlobalAlpha ()), &brush)))
		{
			target->DrawTextLayout (D2D1::Point2F (static_cast<FLOAT> (p.x),
			                                       static_cast<FLOAT> (p.y - baseline)),
			                        layout, brush);
			brush->Release ();
		}
		d2dDevice->endOp ();
	}
	layout->Release ();
}

//------------------------------------------------------------------------
// the factory
//------------------------------------------------------------------------
namespace {
//------------------------------------------------------------------------
// A thread timer (SetTimer without a window): it fires from the UI thread's message loop.
class Timer : public IPlatformTimer
{
public:
	// The callback is not owned and must outlive the timer.
	explicit Timer (IPlatformTimerCallback* callback) : callback (callback) {}
	// Stopping removes the map entry, so a message arriving after destruction finds nothing.
	~Timer () noexcept override { stop (); }

	bool start (uint32_t periodMs) override
	{
		stop ();
		// Without a window Windows picks the id, and onTimer maps it back to this object through
		// timers(). Periods below USER_TIMER_MINIMUM, including 0, are raised to it; start first
		// stops a running timer, so a restart replaces it.
		id = SetTimer (nullptr, 0, std::max<UINT> (periodMs, USER_TIMER_MINIMUM), &Timer::onTimer);
		if (!id)
			return false;
		timers ()[id] = this;
		return true;
	}
	bool stop () override
	{
		if (!id)
			return false;
		KillTimer (nullptr, id);
		timers ().erase (id);
		id = 0;
		return true;
	}

private:
	static std::map<UINT_PTR, Timer*>& timers ()
	{
		// Ids of the running timers, for the whole process; entries are added by start and removed
		// by stop.
		static std::map<UINT_PTR, Timer*> all;
		return all;
	}
	static void CALLBACK onTimer (HWND, UINT, UINT_PTR timerId, DWORD)
	{
		// An id missing from the map, belonging to a stopped timer, is ignored.
		auto it = timers ().find (timerId);
		if (it != timers ().end ())
			it->second->callback->fire ();
	}

	IPlatformTimerCallback* callback;
	UINT_PTR id {0};
};

//------------------------------------------------------------------------
class Factory : public IPlatformFactory
{
public:
	SharedPointer<IPlatformFrame> createFrame (IPlatformFrameCallback* frame, const CRect& size,
	                                           void* parent, PlatformType parentType,
	                                           IPlatformFrameConfig*) const override
	{
		// Only an HWND or default native parent is accepted; any other type yields null.
		if (parentType != PlatformType::kHWND && parentType != PlatformType::kDefaultNative)
			return nullptr;
		return Win32::createFrame (frame, size, parent);
	}
	PlatformTimerPtr createTimer (IPlatformTimerCallback* callback) const override
	{
		return makeOwned<Timer> (callback);
	}
	PlatformBitmapPtr createBitmap (const CPoint& size) const override { return Bitmap::create (size); }
	PlatformBitmapPtr createBitmapFromPath (const std::string& path) const override
	{
		return Bitmap::createFromPath (path);
	}
	PlatformFontPtr createFont (const UTF8String& name, CCoord size, int32_t style) const override
	{
		return makeOwned<DirectWriteFont> (name, size, style);
	}
	PlatformGraphicsDeviceContextPtr createOffscreenContext (IPlatformBitmap& bitmap,
	                                                         const CRect& surfaceRect,
	                                                         double scaleFactor) const override
	{
		auto wicBitmap = dynamic_cast<Bitmap*> (&bitmap);
		auto factory = d2dFactory ();
		if (!wicBitmap || !factory)
			return nullptr;
		// At 96 DPI one Direct2D unit is one bitmap pixel; the context's scaleFactor does any
		// scaling.
		const auto props = D2D1::RenderTargetProperties (
		    D2D1_RENDER_TARGET_TYPE_DEFAULT,
		    D2D1::PixelFormat (DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED), 96.f, 96.f);
		ID2D1RenderTarget* target = nullptr;
		if (FAILED (factory->CreateWicBitmapRenderTarget (wicBitmap->getWICBitmap (), props, &target)))
			return nullptr;
		PlatformGraphicsDeviceContextPtr device =
		    makeOwned<GraphicsDeviceContext> (target, surfaceRect, scaleFactor);
		// The context took its own reference in its constructor, so this one is dropped.
		target->Release ();
		return device;
	}
};
} // anonymous
} // Direct2D

//------------------------------------------------------------------------
const IPlatformFactory& getPlatformFactory ()
{
	// One factory for the process, built on first call.
	static const Direct2D::Factory factory;
	return factory;
}

//------------------------------------------------------------------------
} // VSTGUI
