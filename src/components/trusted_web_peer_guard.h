// The script that keeps WebRTC away from the scripts of the web view's pages.
//
// The engine has no switch for WebRTC: its connections (STUN over UDP, TURN over TCP and TLS)
// would leave through the engine's own network stack, past the module's client, to whatever
// addresses a page names. So the script removes its constructors from every document the engine
// loads, before any script of that document runs.
//
// A window of the page's origin that the engine shows a document in without loading one (a
// frame's first, empty document, one written with `document.write`, one that a `javascript:`
// address makes as a frame's first) never runs the script. So the script removes the constructors
// there too, before the page reaches such a window: taken from its element (`contentWindow`,
// `contentDocument`); by index or name once a node is inserted, whatever setter or method
// inserts it (the engine's mutation event, heard before any listener or custom element of the
// page); at a frame's load event; from the parser's next script; inside a shadow root made with
// `attachShadow`, closed ones too; as a message's `source`; as what `window.open` gives back;
// and an object's or embed's frame, which the engine would make only at a later layout, is made
// and cleaned while it is inserted. It counts frames with the engine's own `length`, which a
// page cannot replace for it. The windows so reached get the same watch, for the frames made
// inside them.
//
// So a page's own script still opens WebRTC, over TCP and TLS (the engine's switches keep UDP
// off), only in a window it reaches before any of these: a frame yet to load its page, reached
// by index from a script inserted together with it or written with `document.write` beside it
// (into the page's document as it parses, or into a frame's); an object's or embed's frame that
// the engine makes after its insertion, because it was hidden (`display: none`) then and shown
// afterwards, reached by index before its page loads; a frame in a shadow root that the markup
// declares (`<template shadowroot>`), whose `javascript:` address runs in its first document;
// and the script of a document that a `javascript:` address makes in a frame that has shown a
// page, or in the top window, which runs before anything of this script can. The tests
// (trusted_web_peer_guard_tests.cpp) try each of these and each of the ways closed above. On an
// engine without mutation events (later Chromium versions drop them), an insertion by a setter
// or method would be seen only by the observer, after the call returns.
#pragma once

class QWebEngineScript;

namespace onboarding::trusted_web_peer_guard {

// For the page's own world, at document creation, in every frame.
QWebEngineScript script();

}  // namespace onboarding::trusted_web_peer_guard
