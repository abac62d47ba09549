/*
 * Builds a read-only table of how much of each texture the document uses, with one row per entry
 * from TextureStatistics and columns for name, figure and unit. The helpers turn a region's
 * texture cell into its record, role and name. "保存" asks for a file name through AskFileName, then
 * writes PageText as UTF-8. PageText reads the table back, so it shows exactly what the dialog
 * shows.
 */
#include "ui/statistics_dialog.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "document/statistics_command.h"
#include "formats/lit_document.h"

namespace tessane {

namespace {

// A region's texture cell holds the index of its texture record plus one.
const TLitTexture* TextureRecord(std::int32_t texture) {
  const std::vector<TLitTexture>& textures = LitTextures();
  // A cell of zero or below means no texture. With five records, cell 3 gives textures[2] and cell
  // 6 gives null.
  if (texture <= 0 || static_cast<std::size_t>(texture) > textures.size()) return nullptr;
  return &textures[static_cast<std::size_t>(texture) - 1];
}

TTextureRole RoleOf(std::int32_t texture) {
  const TLitTexture* record = TextureRecord(texture);
  // A missing record, or a role byte above Frame, counts as None, so the cast below only sees
  // values up to Frame.
  if (record == nullptr || record->Role > static_cast<std::uint8_t>(TTextureRole::Frame))
    return TTextureRole::None;
  return static_cast<TTextureRole>(record->Role);
}

QString TextureName(std::int32_t texture) {
  const TLitTexture* record = TextureRecord(texture);
  // An unknown or unnamed texture is still listed, under its cell value, such as "贴图 7".
  if (record == nullptr || record->FileName.empty()) return QStringLiteral("贴图 %1").arg(texture);
  return QString::fromStdString(record->FileName);
}

}  // namespace

TStatisticsDialog::TStatisticsDialog(QWidget* parent, const TRootGL& root) : QDialog(parent) {
  setWindowTitle(QStringLiteral("统计"));
  setSizeGripEnabled(true);
  resize(300, 380);

  // RoleOf lets the statistics sort each texture by its role without knowing the texture records.
  const std::vector<TStatisticsEntry> entries = TextureStatistics(root, RoleOf);
  // The row count is fixed here from the entries, and every cell is filled below; PageText relies
  // on this.
  table_ = new QTableWidget(static_cast<int>(entries.size()), 3, this);
  table_->setHorizontalHeaderLabels(
      {QStringLiteral("贴图"), QStringLiteral("数量"), QStringLiteral("单位")});
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->setVisible(false);
  table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const int row = static_cast<int>(i);
    table_->setItem(row, 0, new QTableWidgetItem(TextureName(entries[i].Texture)));
    auto* figure = new QTableWidgetItem(QString::fromStdString(entries[i].Figure()));
    figure->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    table_->setItem(row, 1, figure);
    table_->setItem(
        row, 2, new QTableWidgetItem(QString::fromStdString(StatisticsUnitName(entries[i].Unit))));
  }

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* save = buttons->addButton(QStringLiteral("保存"), QDialogButtonBox::ActionRole);
  QPushButton* close = buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::RejectRole);
  connect(save, &QPushButton::clicked, this, [this] { Save(); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table_);
  layout->addWidget(buttons);

  // This is set last and can be replaced after construction; Save reads it only when clicked.
  AskFileName = [this] {
    return QFileDialog::getSaveFileName(this, QStringLiteral("保存"), QString(),
                                        QStringLiteral("文本文件 (*.txt)"));
  };
}

QString TStatisticsDialog::PageText() const {
  QString text = QStringLiteral("贴图\t数量\t单位\n");
  for (int row = 0; row < table_->rowCount(); ++row) {
    QStringList cells;
    for (int column = 0; column < table_->columnCount(); ++column)
      cells << table_->item(row, column)->text();
    text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
  }
  return text;
}

void TStatisticsDialog::Save() {
  const QString fileName = AskFileName ? AskFileName() : QString();
  // A cancelled dialog, or a cleared AskFileName, gives an empty name and nothing is written.
  if (fileName.isEmpty()) return;
  QFile file(fileName);
  const QByteArray bytes = PageText().toUtf8();
  // A failed open and a short write both warn; a partly written file stays on disk.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
    QMessageBox::warning(this, QStringLiteral("统计"),
                         QStringLiteral("无法保存文件：%1").arg(fileName));
}

}  // namespace tessane
