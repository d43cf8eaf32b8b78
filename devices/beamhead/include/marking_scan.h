#pragma once

// The marking server's interface as this library imports it from the server's
// type library "marking_scan": a dual interface whose methods are called by
// their slot position in the function table, not through IDispatch::Invoke.
//
// Slots 0 to 6 belong to IUnknown and IDispatch. Of the server's own methods
// only those at slots 23, 25, 26, 27, 29, 30 and 32 are called; the others are
// held as placeholders so that every method keeps its position. Each method's
// last argument receives its result; the return value is the COM status.

#include <windows.h>

#include <cstdint>

namespace marking_scan {

constexpr IID IID__marking_scan_dll = {
    0xCBB11B5A, 0x88CE, 0x40BC, {0xA6, 0xDF, 0x53, 0x6C, 0x26, 0x76, 0x4F, 0x7F}};

struct _marking_scan_dll : public IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE Reserved07() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved08() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved09() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved10() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved11() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved12() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved13() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved14() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved15() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved16() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved17() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved18() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved19() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved20() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved21() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved22() = 0;
    // Slot 23: card initialisation.
    virtual HRESULT STDMETHODCALLTYPE Marking_init_pci(int16_t* first, int16_t* second, int16_t* third,
                                                       int16_t* fourth, int16_t* fifth,
                                                       SAFEARRAY** initData, int16_t* seventh,
                                                       int16_t* result) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved24() = 0;
    // Slot 25: the polyline data of a job.
    virtual HRESULT STDMETHODCALLTYPE Marking_data(SAFEARRAY** polylines, int32_t value,
                                                   int16_t* result) = 0;
    // Slot 26: one mean point per polyline.
    virtual HRESULT STDMETHODCALLTYPE Marking_data_semi(SAFEARRAY** points, int32_t first,
                                                        int32_t second, int32_t* result) = 0;
    // Slot 27: end of a job.
    virtual HRESULT STDMETHODCALLTYPE Marking_end(int32_t* first, int32_t* second, int32_t* third,
                                                  int32_t* fourth, int32_t* fifth, SAFEARRAY** data,
                                                  int16_t* result) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved28() = 0;
    // Slot 29.
    virtual HRESULT STDMETHODCALLTYPE Marking_stop(int16_t* result) = 0;
    // Slot 30: the mark parameters.
    virtual HRESULT STDMETHODCALLTYPE Marking_para(float* workSpeed, float* emptySpeed,
                                                   int32_t* openFrontDelay, int32_t* openBackDelay,
                                                   int32_t* closeFrontDelay, int32_t* closeBackDelay,
                                                   double* seventh, float* laserPower,
                                                   float* laserFreq, float* tenth, int32_t* drTime,
                                                   int16_t* result) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved31() = 0;
    // Slot 32.
    virtual HRESULT STDMETHODCALLTYPE Marking_start(int16_t* result) = 0;
};

// Slot positions, for servers and checks that work by position.
enum Slot {
    SLOT_INIT_PCI = 23,
    SLOT_DATA = 25,
    SLOT_DATA_SEMI = 26,
    SLOT_END = 27,
    SLOT_STOP = 29,
    SLOT_PARAMETERS = 30,
    SLOT_START = 32,
};

}
