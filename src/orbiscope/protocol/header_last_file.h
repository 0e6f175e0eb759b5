// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file whose header is known only once its body is written: the body goes to PATH.part, and
// at the end PATH is made of the header and the body and PATH.part removed. Memory stays the
// same however long the body.
#include <cstdio>
#include <string>

namespace orbiscope {

class HeaderLastFile {
  public:
    HeaderLastFile() = default;
    HeaderLastFile(const HeaderLastFile&) = delete;
    HeaderLastFile& operator=(const HeaderLastFile&) = delete;
    ~HeaderLastFile() { discard(); }

    // Each returns the error text, empty on success; after an error the file is discarded.
    std::string open(const std::string& path);
    std::string write(const std::string& text);
    std::string finish(const std::string& header);
    // Removes PATH.part; PATH is left as it was.
    void discard();

    bool is_open() const { return _body != nullptr; }
    const std::string& path() const { return _path; }

  private:
    std::string fail(const std::string& what);

    std::string _path;
    std::FILE* _body = nullptr;
};

}  // namespace orbiscope
