#pragma once
// Many short lines of text in one buffer. A file can hold millions of comment lines;
// a string object per line would cost many times the file's size.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wavelore {

class TextLines {
public:
    // Keeps a line of UTF-8 text (line breaks inside it are the caller's business).
    // False, with nothing kept, once the lines would pass 4 GiB in all.
    bool append(std::string_view line);
    void clear();
    // Gives back the room that growing left over.
    void shrink();

    std::size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    std::string_view view(std::size_t index) const;
    QString operator[](std::size_t index) const;
    QStringList toStringList() const;

private:
    std::string text_;
    std::vector<std::uint32_t> ends_;  // where each line ends in text_
};

}  // namespace wavelore
