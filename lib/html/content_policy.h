// The Content-Security-Policy of a page that carries its own script and style and needs
// nothing else: the script and style run only by their SHA-256 hash, so that a script or a
// handler that a mistake in escaping let into the page runs nothing; no request, no
// connection, no form, no frame, no base of its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace html {

// The SHA-256 digest of bytes, in base64, as a policy's source names it.
std::string sha256Base64(std::string_view bytes);

// "'sha256-DIGEST'": the policy's source that allows the inline script or style whose text,
// between its tags, is bytes.
std::string hashSource(std::string_view bytes);

// The policy of a page whose one inline script is script and whose one inline style sheet is
// style, each the exact text between its tags; nothing else is allowed, images and fonts
// included (the page has none of its own).
std::string contentPolicy(std::string_view script, std::string_view style);

// The policy of a page that allows each of scripts and of styles, each the exact text between
// its tags: a page of its own and the pages that its inline frames hold, which are held to the
// policy of the page around them.
std::string contentPolicy(const std::vector<std::string>& scripts,
                          const std::vector<std::string>& styles);

// The text between the tags of each inline element name ("script", "style") of a page of ours,
// in their order: what a page that frames it must allow.
std::vector<std::string> inlineBlocks(std::string_view page, std::string_view name);

}  // namespace html
