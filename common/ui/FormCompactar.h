#pragma once
#include "common/db/ManutencaoBanco.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class QGridLayout;

// The compaction screen ("Compactar o banco de dados"): the assessment of the database, the
// log of a compaction and its three buttons. The work is TManutencaoBanco's.
class TFormCompactar : public QDialog
{
    Q_OBJECT
public:
    // `fecharConexoes` closes every connection the program holds (called before the swap);
    // `terminar` ends the program after a successful compaction.
    TFormCompactar(QWidget* parent, const FbParametros& banco, const QString& texto,
                   std::function<void()> fecharConexoes = {}, std::function<void()> terminar = {});

    void Reavaliar();
    void IrClick();
    const TPreVoo& PreVoo() const { return FPre; }
    bool Rodando() const { return FRodando; }
    bool Concluido() const { return FConcluido; }
    QPushButton* BotaoIr() const { return FBtnIr; }
    QString TextoDoLog() const;
    QStringList LinhasDaSituacao() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void Linha(const QString& legenda, const QString& valor, const QColor& cor = QColor());
    void Registrar(const QString& texto);
    void AtualizaBotoes();

    FbParametros m_banco;
    std::function<void()> m_fechar;
    std::function<void()> m_terminar;
    TPreVoo FPre;
    QWidget* FCorpo = nullptr;
    QWidget* FSituacao = nullptr;
    QGridLayout* m_grade = nullptr;
    QPlainTextEdit* FLog = nullptr;
    QPushButton* FBtnIr = nullptr;
    QPushButton* FBtnRever = nullptr;
    QPushButton* FBtnSair = nullptr;
    bool FRodando = false;
    bool FConcluido = false;
    QStringList m_linhas;
};

// Closes every connection of this program (on this thread) to the database of the central
// connection: the central one and the extra ones (counters, lock). Called right before the files
// are swapped, so that nothing keeps writing to the former file.
void FecharConexoesDoPrograma();

// Opens the compaction screen modally for the program's database (global Dados); `texto` is the
// introduction shown at its top (the default one when blank).
void CompactarBanco(const QString& texto = QString());
