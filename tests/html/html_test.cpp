#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "content_policy.h"
#include "html_writer.h"

namespace {

struct digestCase {
  std::string bytes;
  std::string_view digest;  // SHA-256, base64
};

// Known digests, and the lengths around a block's padding: 55 bytes pad within one block, 56
// need a second, 64 fill one.
TEST(PageHashes, Sha256OfKnownTexts) {
  const digestCase cases[] = {
      {"", "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU="},
      {"abc", "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0="},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "JI1qYdIGOLjlwCaTDD5gOaM85Flk/yFn9uzt1BnbBsE="},
      {std::string(55, 'a'), "n0OQ+NMMLdkuyfCVtl4rmumwqSWlJY4kHJ8ekQ9zQxg="},
      {std::string(64, 'a'), "/+BU/nrgy23GXDr5th1SCfQ5hR20PQulmXM33xVGaOs="},
  };
  for (const digestCase& each : cases) {
    EXPECT_EQ(html::sha256Base64(each.bytes), each.digest) << each.bytes.size() << " bytes";
  }
}

// The policy allows the page's own script and style by the hash of exactly what stands
// between their tags, and nothing else; the page carries it before its style and script.
TEST(PagePolicy, NamesTheHashesOfThePagesOwnScriptAndStyle) {
  const std::string script = "'use strict';\n";
  const std::string style = "body{}\n";
  EXPECT_EQ(html::contentPolicy("\n" + script, "\n" + style),
            "default-src 'none'; script-src 'sha256-YZwKaVawabDNvmVDMcSnBHe0D1Gx5K61vcyoQEpD0nk='; "
            "style-src 'sha256-" +
                html::sha256Base64("\n" + style) +
                "'; connect-src 'none'; base-uri 'none'; form-action 'none'");
  html::document page;
  html::startPage(page, "a page", style, script, {});
  html::endPage(page, script);
  const std::string& text = page.text;
  const std::size_t policy =
      text.find("<meta http-equiv=\"Content-Security-Policy\" content=\"" +
                html::escaped(html::contentPolicy("\n" + script, "\n" + style)) + "\">");
  EXPECT_NE(policy, std::string::npos) << text;
  EXPECT_LT(policy, text.find("<style>\n" + style + "</style>"));
  EXPECT_LT(policy, text.find("<script>\n" + script + "</script>"));
}

}  // namespace
