"""Reads text report pages with Python's own HTML parser, independent of the writer: prints
each heading as 'H<level> <text>' and each table row as 'R <cell>|<cell>|...'. Given several
pages, each page's lines follow a line 'F <path>'."""
import sys
from html.parser import HTMLParser


class Page(HTMLParser):
    def __init__(self):
        super().__init__()
        self.heading = None
        self.row = None
        self.cell = None
        self.text = []

    def handle_starttag(self, tag, attrs):
        if len(tag) == 2 and tag[0] == "h" and tag[1].isdigit():
            self.heading = tag[1]
            self.text = []
        elif tag == "tr":
            self.row = []
        elif tag == "td" and self.row is not None:
            self.cell = []

    def handle_endtag(self, tag):
        if self.heading and tag == "h" + self.heading:
            print("H" + self.heading, "".join(self.text).strip())
            self.heading = None
        elif tag == "td" and self.cell is not None:
            self.row.append("".join(self.cell).strip())
            self.cell = None
        elif tag == "tr" and self.row is not None:
            print("R " + "|".join(self.row))
            self.row = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell.append(data)
        elif self.heading:
            self.text.append(data)


for path in sys.argv[1:]:
    if len(sys.argv) > 2:
        print("F " + path)
    with open(path, encoding="utf-8") as f:
        Page().feed(f.read())
