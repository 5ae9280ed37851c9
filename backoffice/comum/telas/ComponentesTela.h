#pragma once
// The components the back-office windows are made of, named as the screens name them: buttons that
// show their key in the caption (never the dialog's default), text and date fields, and the list grid
// (read-only, whole rows, one at a time) with its titles (the sort column in bold) and its rows.
#include <QString>
#include <QStringList>
#include <QVector>

class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

QPushButton* BotaoTela(const char* nome, const QString& texto, QWidget* pai);
// `tamanho` above 0: at most that many characters.
QLineEdit* CampoTela(const char* nome, QWidget* pai, int tamanho = 0);
// The field turns what is typed into upper case (the cursor kept where it was).
void Maiusculas(QLineEdit* campo);
// "dd/MM/yyyy" through an input mask.
QLineEdit* CampoDataTela(const char* nome, QWidget* pai);
QTableWidget* GradeLista(const char* nome, int colunas, QWidget* pai);
// The titles, the one of column `escolhida` in bold.
void TitulosGrade(QTableWidget* grade, const QStringList& titulos, int escolhida);
// The rows (columns of `direita` aligned to the right); row `atual` becomes the current one (-1: none).
void PreencherGrade(QTableWidget* grade, const QVector<QStringList>& linhas, const QVector<int>& direita, int atual);
