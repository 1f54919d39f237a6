// Page printers: the paper size, PDF pages read back with poppler's tools
// (pdftotext, pdfimages, pdfinfo), the pdf: file and the lp queue.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <tuple>

#include "base/cp437.h"
#include "console/page_records.h"
#include "console/pdf/pdf_pages.h"
#include "console/printer.h"
#include "console/screen_dump.h"

namespace quivora {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// A fresh folder for one test, removed afterwards.
class TempDir {
 public:
  explicit TempDir(const std::string& name)
      : path_(fs::temp_directory_path() / ("quivora_pdf_" + std::to_string(getpid()) + "_" + name)) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  operator const fs::path&() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

// What a shell command printed on its standard output.
std::string Output(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
    pclose(pipe);
  }
  return text;
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

std::string InfoField(const fs::path& pdf, const std::string& field) {
  std::istringstream info(Output("pdfinfo " + Quoted(pdf)));
  for (std::string line; std::getline(info, line);) {
    if (line.rfind(field + ":", 0) != 0) continue;
    const std::size_t value = line.find_first_not_of(' ', field.size() + 1);
    return value == std::string::npos ? "" : line.substr(value);
  }
  return "";
}

// The words of one page as pdftotext -bbox places them.
struct Word {
  double x = 0;
  double y = 0;
  std::string text;
};

// The number in attribute="..." of a tag.
double AttributeOf(const std::string& tag, const std::string& name) {
  const std::size_t at = tag.find(name + "=\"");
  return at == std::string::npos ? -1.0 : std::stod(tag.substr(at + name.size() + 2));
}

std::vector<Word> WordsOf(const fs::path& pdf, int page) {
  const std::string html =
      Output("pdftotext -bbox -f " + std::to_string(page) + " -l " + std::to_string(page) + " " + Quoted(pdf) + " -");
  std::vector<Word> words;
  for (std::size_t at = html.find("<word "); at != std::string::npos; at = html.find("<word ", at + 1)) {
    const std::size_t textStart = html.find('>', at) + 1;
    const std::size_t textEnd = html.find("</word>", textStart);
    const std::string tag = html.substr(at, textStart - at);
    std::string text = html.substr(textStart, textEnd - textStart);
    for (const auto& [entity, ch] : std::map<std::string, std::string>{{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}}) {
      for (std::size_t e = text.find(entity); e != std::string::npos; e = text.find(entity, e + 1)) {
        text.replace(e, entity.size(), ch);
      }
    }
    words.push_back({AttributeOf(tag, "xMin"), AttributeOf(tag, "yMin"), text});
  }
  return words;
}

// The screen rows rebuilt from where the words of a printed text screen sit:
// columns from the page's cell pitch, rows from the first and last row (the
// screens printed here have text on both). The caption line is left out.
std::vector<std::string> ScreenRowsOf(const std::vector<Word>& words, int rows, int cols, double pageWidth) {
  const double pitch = (pageWidth - 2 * 42.0) / cols;
  std::vector<double> ys;
  for (const Word& w : words) ys.push_back(w.y);
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end(), [](double a, double b) { return std::abs(a - b) < 0.5; }), ys.end());
  std::vector<std::string> out(static_cast<std::size_t>(rows));
  if (ys.size() < 3) return out;
  const double first = ys[1];  // ys[0] is the caption
  const double lineHeight = (ys.back() - first) / (rows - 1);
  for (const Word& w : words) {
    if (w.y < first - 0.5) continue;
    const auto row = static_cast<std::size_t>(std::lround((w.y - first) / lineHeight));
    const auto col = static_cast<std::size_t>(std::lround((w.x - 42.0) / pitch));
    if (row >= out.size()) continue;
    std::string& line = out[row];
    // Place by characters, not bytes: count UTF-8 lead bytes.
    std::size_t chars = 0;
    for (unsigned char c : line) chars += (c & 0xC0) != 0x80;
    if (chars < col) line.append(col - chars, ' ');
    line += w.text;
  }
  return out;
}

std::vector<std::string> ScreenRows(const Console& con) {
  std::vector<std::string> rows;
  for (int row = 1; row <= con.Rows(); ++row) {
    std::string line;
    for (int col = 1; col <= con.Cols(); ++col) line.push_back(static_cast<char>(con.CellAt(row, col).ch));
    while (!line.empty() && line.back() == ' ') line.pop_back();
    rows.push_back(Cp437ToUtf8(line));
  }
  return rows;
}

// A picture pdfimages wrote (PPM for colour, PGM for grey, PBM for one bit)
// as 0xRRGGBB values.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;
};

Picture ReadPnm(const fs::path& path) {
  Picture picture;
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxValue = 1;
  in >> magic >> picture.width >> picture.height;
  if (magic != "P4") in >> maxValue;
  in.get();
  if ((magic != "P4" && magic != "P5" && magic != "P6") || maxValue < 1 || maxValue > 255) return {};
  const std::size_t rowBytes = static_cast<std::size_t>(magic == "P4" ? (picture.width + 7) / 8
                                                        : magic == "P5" ? picture.width
                                                                        : picture.width * 3);
  std::vector<unsigned char> row(rowBytes);
  for (int y = 0; y < picture.height; ++y) {
    in.read(reinterpret_cast<char*>(row.data()), static_cast<std::streamsize>(rowBytes));
    for (int x = 0; x < picture.width; ++x) {
      const auto at = static_cast<std::size_t>(x);
      std::uint32_t value = 0;
      if (magic == "P4") {
        value = (row[at / 8] & (0x80 >> (at % 8))) ? 0x000000 : 0xFFFFFF;  // 1 is black
      } else if (magic == "P5") {
        value = row[at] * 0x010101u;
      } else {
        value = (std::uint32_t{row[3 * at]} << 16) | (std::uint32_t{row[3 * at + 1]} << 8) | row[3 * at + 2];
      }
      picture.rgb.push_back(value);
    }
  }
  return in ? picture : Picture{};
}

// The one image file pdfimages wrote under prefix.
fs::path ImageFile(const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().rfind("img-000.", 0) == 0) return entry.path();
  }
  return {};
}

// The columns of pdfimages -list's line for the first image.
std::vector<std::string> ImageListing(const fs::path& pdf) {
  std::istringstream list(Output("pdfimages -list " + Quoted(pdf)));
  std::string line;
  for (int skip = 0; skip < 3 && std::getline(list, line); ++skip) {
  }
  std::istringstream fields(line);
  std::vector<std::string> columns;
  for (std::string field; fields >> field;) columns.push_back(field);
  return columns;
}

// A printer's options as the program sets them: the PDF program built beside it.
PrinterSinkOptions WithPdfProgram(PrinterSinkOptions options = {}) {
  options.pdfProgram = QUIVORA_PDF_PROGRAM;
  return options;
}

PrintedPage TextPage(const std::string& firstLine, const PageCaption& caption = {"Forecast to G - England", "03-15"}) {
  HeadlessSession s;
  Console& con = s.console;
  con.Locate(1, 1);
  con.Print(firstLine);
  con.Locate(25, 1);
  con.Print("last row");
  return con.ScreenPage(caption);
}

fs::path WritePdf(const fs::path& dir, const std::vector<PrintedPage>& pages, PaperSize paper = PaperSize::A4) {
  std::string error;
  const std::string pdf = PdfOfPages(pages, paper, error);
  EXPECT_EQ(error, "");
  const fs::path path = dir / "pages.pdf";
  WriteAll(path, pdf);
  return path;
}

TEST(PaperSize, ChosenInThePrintingSystemsOrder) {
  struct Case {
    const char* env;
    const char* file;
    int localeHeightMm;
    PaperSize expected;
  };
  const std::vector<Case> cases = {
      {"", "", 0, PaperSize::A4},                                  // nothing says: A4
      {"", "", 279, PaperSize::Letter},                            // a US locale
      {"", "a4\n", 279, PaperSize::A4},                            // the system's file before the locale
      {"", "# the system's paper\n\n  letter  \n", 297, PaperSize::Letter},
      {"Letter", "a4\n", 297, PaperSize::Letter},                  // PAPERSIZE first, any case
      {"legal", "", 0, PaperSize::Letter},
      {"a5", "letter\n", 0, PaperSize::A4},
      {"B4JIS", "", 279, PaperSize::A4},
      {"no-such-paper", "letter", 297, PaperSize::Letter},         // an unknown name says nothing
      {"", "rubbish\n", 356, PaperSize::Letter},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChoosePaperSize(c.env, c.file, c.localeHeightMm), c.expected)
        << "'" << c.env << "' '" << c.file << "' " << c.localeHeightMm;
  }
}

// The screen's characters, code page 437 ones as their Unicode letters, in
// the screen's columns and rows; the caption and the metadata say what it is.
TEST(PdfPages, ATextScreenIsItsTextInItsLayout) {
  const TempDir dir("text");
  HeadlessSession s;
  Console& con = s.console;
  con.Locate(1, 24);
  con.Print("Quivora III Propagation Forecast");
  con.Locate(3, 1);
  con.Print("TO: G         - England");
  con.Locate(5, 3);
  con.Print("\xC9\xCD\xCD\xBB \xB0\xB1\xB2\xDB 20\xF8 \x01 \xAB");  // box corners, shades, degree, smiley, one half
  con.Locate(11, 41);
  con.WriteColored("1200    28.5   24.8   17.4   15.2", 0x4F);  // white on red: printed as a shade
  con.Locate(25, 25);
  con.Print("Any key to continue ...");
  for (PaperSize paper : {PaperSize::A4, PaperSize::Letter}) {
    const fs::path pdf = WritePdf(dir, {con.ScreenPage({"Forecast to G - England", "03-15"})}, paper);
    const double width = paper == PaperSize::A4 ? 595.276 : 612.0;
    EXPECT_EQ(InfoField(pdf, "Page size").substr(0, 18), paper == PaperSize::A4 ? "595.276 x 841.89 p" : "612 x 792 pts (let");
    EXPECT_EQ(ScreenRowsOf(WordsOf(pdf, 1), 25, 80, width), ScreenRows(con));
    EXPECT_EQ(InfoField(pdf, "Title"), "Forecast to G - England, 03-15");
    EXPECT_EQ(InfoField(pdf, "Creator"), "Quivora III");
  }
  const std::string text = Output("pdftotext " + Quoted(dir / "pages.pdf") + " -");
  EXPECT_NE(text.find("Forecast to G - England, 03-15"), std::string::npos) << text;
  EXPECT_NE(text.find("╔══╗ ░▒▓█ 20° ☺ ½"), std::string::npos) << text;
}

// The picture pixel for pixel in each graphics mode's colours, embedded at
// the screen's own resolution and marked not to be smoothed when scaled.
TEST(PdfPages, AGraphicsScreenIsItsPicturePixelForPixel) {
  const TempDir dir("graphics");
  for (ScreenMode mode : {ScreenMode::Graphics9, ScreenMode::Graphics2, ScreenMode::Graphics1}) {
    HeadlessSession s;
    Console& con = s.console;
    con.SetMode(mode);
    const ModeInfo& info = con.Info();
    for (int y = 0; y < info.pixelHeight; ++y) {
      for (int x = 0; x < info.pixelWidth; ++x) con.PSet(x, y, (x / 7 + y / 5 + (x ^ y)) % info.colours);
    }
    const PrintedPage page = con.ScreenPage({"Forecast to JA - Japan", "06-21"});
    const fs::path pdf = WritePdf(dir, {page});
    // page num type width height color comp bpc enc interp ...
    const std::vector<std::string> listed = ImageListing(pdf);
    ASSERT_GE(listed.size(), 10u);
    EXPECT_EQ(listed[3], std::to_string(info.pixelWidth));
    EXPECT_EQ(listed[4], std::to_string(info.pixelHeight));
    EXPECT_EQ(listed[9], "no") << "the image is not smoothed when scaled";
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (entry.path().extension() != ".pdf") fs::remove(entry.path());
    }
    Output("pdfimages " + Quoted(pdf) + " " + Quoted(dir / "img"));
    const Picture image = ReadPnm(ImageFile(dir));
    ASSERT_EQ(image.width, info.pixelWidth);
    ASSERT_EQ(image.height, info.pixelHeight);
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < image.rgb.size(); ++i) wrong += image.rgb[i] != page.palette[con.Pixels()[i]];
    EXPECT_EQ(wrong, 0u) << static_cast<int>(mode);
    const std::string caption = Output("pdftotext " + Quoted(pdf) + " -");
    EXPECT_NE(caption.find("Forecast to JA - Japan, 06-21"), std::string::npos) << caption;
  }
}

// Three prints are three pages in print order, the file replaced whole each
// time; the run's first print keeps a file left by an earlier run as FILE~.
TEST(PdfFilePrinter, PrintsAddPagesAndAnEarlierFileIsKept) {
  const TempDir dir("pages");
  const fs::path file = dir / "prints.pdf";
  WriteAll(file, "an earlier run's prints");
  PrinterSinkOptions options = WithPdfProgram();
  options.paper = PaperSize::Letter;
  auto printer = OpenPrinterSink("pdf:" + file.string(), options);
  ASSERT_TRUE(printer->TakesPages());
  EXPECT_FALSE(PrinterOk(printer->Send('x'))) << "a page printer takes no printer codes";
  for (const char* title : {"first", "second", "third"}) {
    ASSERT_TRUE(printer->PrintPage(TextPage(std::string("page ") + title, {title, "03-15"})))
        << printer->FailureReason();
    EXPECT_EQ(ReadAll(dir / "prints.pdf~"), "an earlier run's prints");
  }
  EXPECT_EQ(InfoField(file, "Pages"), "3");
  EXPECT_EQ(InfoField(file, "Title"), "third, 03-15");
  int number = 0;
  for (const char* title : {"first", "second", "third"}) {
    ++number;
    const std::string text = Output("pdftotext -f " + std::to_string(number) + " -l " + std::to_string(number) + " " +
                                    Quoted(file) + " -");
    EXPECT_NE(text.find(std::string(title) + ", 03-15"), std::string::npos) << text;
    EXPECT_NE(text.find(std::string("page ") + title), std::string::npos) << text;
  }
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"prints.pdf", "prints.pdf~"}));
}

// A target that cannot be written is not ready, says why, and is left as it
// was, with nothing half-written beside it.
TEST(PdfFilePrinter, ATargetThatCannotBeWrittenIsNotReady) {
  const TempDir dir("readonly");
  const fs::path file = dir / "prints.pdf";
  WriteAll(file, "kept");
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  auto readOnly = OpenPrinterSink("pdf:" + file.string(), WithPdfProgram());
  EXPECT_FALSE(readOnly->PrintPage(TextPage("page")));
  EXPECT_EQ(readOnly->FailureReason(), file.string() + " is read-only.");
  EXPECT_EQ(ReadAll(file), "kept");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

  auto nowhere = OpenPrinterSink("pdf:" + (dir / "no" / "such" / "prints.pdf").string(), WithPdfProgram());
  EXPECT_FALSE(nowhere->PrintPage(TextPage("page")));
  EXPECT_NE(nowhere->FailureReason().find("No such file or directory"), std::string::npos)
      << nowhere->FailureReason();
  // Once it can be written, the next print goes through, with that page alone.
  fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_TRUE(readOnly->PrintPage(TextPage("page two")));
  EXPECT_EQ(InfoField(file, "Pages"), "1");
}

// The records the program hands the PDF program come back as they went, and
// anything short, long or out of range is refused whole.
TEST(PageRecords, RoundTripAndDamagedRecords) {
  HeadlessSession s;
  s.console.SetMode(ScreenMode::Graphics1);
  s.console.PSet(319, 199, 3);
  const PageRecords records{PaperSize::Letter,
                            {TextPage("HPF \xB0", {"Forecast to VK2 - Australia", "12-24"}),
                             s.console.ScreenPage({"graph", "01-01"})}};
  const std::string bytes = EncodePageRecords(records);
  const std::optional<PageRecords> back = DecodePageRecords(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->paper, PaperSize::Letter);
  ASSERT_EQ(back->pages.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const PrintedPage& a = records.pages[i];
    const PrintedPage& b = back->pages[i];
    EXPECT_EQ(b.caption.title, a.caption.title);
    EXPECT_EQ(b.caption.date, a.caption.date);
    EXPECT_EQ(b.printedUtc, a.printedUtc);
    EXPECT_EQ(b.graphics, a.graphics);
    EXPECT_EQ(std::tie(b.rows, b.cols, b.width, b.height), std::tie(a.rows, a.cols, a.width, a.height));
    EXPECT_EQ(b.cells, a.cells);
    EXPECT_EQ(b.pixels, a.pixels);
    EXPECT_EQ(b.palette, a.palette);
  }
  EXPECT_FALSE(DecodePageRecords(""));
  EXPECT_FALSE(DecodePageRecords(bytes.substr(0, bytes.size() - 1)));
  EXPECT_FALSE(DecodePageRecords(bytes + "x"));
  std::string otherMagic = bytes;
  otherMagic[3] = '2';
  EXPECT_FALSE(DecodePageRecords(otherMagic));
  std::string hugeCount = bytes;
  hugeCount[5] = hugeCount[6] = hugeCount[7] = hugeCount[8] = '\xFF';
  EXPECT_FALSE(DecodePageRecords(hugeCount));
  // A pixel value beyond the palette (the graphics page's last pixel, 3 of 4 colours).
  PageRecords badPixel{PaperSize::A4, {records.pages[1]}};
  badPixel.pages[0].palette.resize(3);
  EXPECT_FALSE(DecodePageRecords(EncodePageRecords(badPixel)));
}

TEST(PrinterSink, QueueNamesAreCheckedBeforeAnyPrint) {
  for (const std::string fine :
       {"LPT1.PRN", "|lp -o raw", "pdf:prints.pdf", "lp", "lp:Office_2", "lp:laser@host", "lp:$(touch${IFS}pwned)"}) {
    EXPECT_EQ(PrinterSinkError(fine), "") << fine;
  }
  for (const std::string& wrong : std::vector<std::string>{"lp:", "lp:-dother", "lp:two words", "lp:a/b", "lp:a#b", "lp:tab\there",
                                   "lp:" + std::string(128, 'q'), "lp:B\xC3\xBCro", "pdf:", "|", "|  "}) {
    EXPECT_NE(PrinterSinkError(wrong), "") << wrong;
    auto printer = OpenPrinterSink(wrong);
    EXPECT_FALSE(printer->PrintPage(TextPage("page"))) << wrong;
    EXPECT_EQ(printer->FailureReason(), PrinterSinkError(wrong));
  }
}

// A fake lp first on PATH: it keeps its arguments and its input, and fails
// with a message when the test asks it to.
class LpPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::make_unique<TempDir>(::testing::UnitTest::GetInstance()->current_test_info()->name());
    dir_ = *folder_;
    fs::create_directories(dir_ / "bin");
    const char* path = std::getenv("PATH");
    oldPath_ = path != nullptr ? path : "";
    setenv("PATH", ((dir_ / "bin").string() + ":" + oldPath_).c_str(), 1);
  }
  void TearDown() override { setenv("PATH", oldPath_.c_str(), 1); }

  void FakeLp(const std::string& body) {
    const fs::path lp = dir_ / "bin" / "lp";
    WriteAll(lp, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + (dir_ / "argv").string() + "'\ncat > '" +
                     (dir_ / "job.pdf").string() + "'\n" + body + "\n");
    fs::permissions(lp, fs::perms::owner_all);
  }

  std::unique_ptr<TempDir> folder_;
  fs::path dir_;
  std::string oldPath_;
};

TEST_F(LpPrinterTest, TheJobIsOnePdfPageAndTheQueueReachesLpAsItIs) {
  FakeLp("exit 0");
  const PrintedPage page = TextPage("HPF MUF FOT LUF");
  for (const std::string& sink : {std::string("lp"), std::string("lp:Office_2"), std::string("lp:$(touch${IFS}pwned)")}) {
    auto printer = OpenPrinterSink(sink, WithPdfProgram());
    ASSERT_TRUE(printer->PrintPage(page)) << printer->FailureReason();
    std::string expected = sink == "lp" ? "" : "-d\n" + sink.substr(3) + "\n";
    expected += "-t\nQuivora III: Forecast to G - England, 03-15\n";
    EXPECT_EQ(ReadAll(dir_ / "argv"), expected);
    EXPECT_EQ(InfoField(dir_ / "job.pdf", "Pages"), "1");
    EXPECT_NE(Output("pdftotext " + Quoted(dir_ / "job.pdf") + " -").find("HPF MUF FOT LUF"), std::string::npos);
  }
  EXPECT_FALSE(fs::exists("pwned")) << "no shell ever read the queue name";
}

// A refused job, a missing lp and one that never ends are not ready, each
// with its reason.
TEST_F(LpPrinterTest, ARefusedJobIsNotReadyWithLpsReason) {
  FakeLp("echo 'lp: Destination \"Office\" is not accepting jobs.' >&2\nexit 1");
  auto refused = OpenPrinterSink("lp:Office", WithPdfProgram());
  EXPECT_FALSE(refused->PrintPage(TextPage("page")));
  EXPECT_EQ(refused->FailureReason(), "lp: Destination \"Office\" is not accepting jobs.");

  FakeLp("exit 4");
  auto silent = OpenPrinterSink("lp", WithPdfProgram());
  EXPECT_FALSE(silent->PrintPage(TextPage("page")));
  EXPECT_EQ(silent->FailureReason(), "lp failed (exit status 4)");

  FakeLp("exec sleep 1000");
  PrinterSinkOptions quick = WithPdfProgram();
  quick.timeoutMs = 1000;
  auto stuck = OpenPrinterSink("lp", quick);
  EXPECT_FALSE(stuck->PrintPage(TextPage("page")));
  EXPECT_EQ(stuck->FailureReason(), "lp did not finish within 1 s");

  setenv("PATH", (dir_ / "no-such-folder").c_str(), 1);
  auto missing = OpenPrinterSink("lp", WithPdfProgram());
  EXPECT_FALSE(missing->PrintPage(TextPage("page")));
  EXPECT_EQ(missing->FailureReason(), "cannot run lp: No such file or directory");

  auto noPdfProgram = OpenPrinterSink("lp");
  EXPECT_FALSE(noPdfProgram->PrintPage(TextPage("page")));
  EXPECT_EQ(noPdfProgram->FailureReason(), "the PDF program quivora-pdf is missing");
}

}  // namespace
}  // namespace quivora
