#pragma once
// The finance shop (LojaFinanceiro.h) ready for a register's shift: the company's address for the
// slips, its general cash (1) and opening plan (30), the chart entries "SANGRIA DE CAIXA" (31) and
// "SUPRIMENTO DE CAIXA" (32), a second register "CAIXA 02" (5), the operator CAIXA (7) and the
// supervisor CHEFE (8), and this computer's terminal (48 columns, printer type 2).
#include "tests/support/financeiro/LojaFinanceiro.h"
#include "tests/support/ui/AcessoRoteiro.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>

namespace financeiroteste {

class LojaTurno : public Loja
{
protected:
    void SetUp() override
    {
        Loja::SetUp();
        if (HasFatalFailure()) return;
        dados->Executa("UPDATE EMPRESA SET FANTASIA = 'LOJA UM', ENDERECO = 'RUA DAS FLORES', NUMERO = '100', "
                       "BAIRRO = ' CENTRO ', FONE = ' 1933334444 ', ID_CAIXA_GERAL = 1, ID_PLANO_ABERTURA = 30 "
                       "WHERE CODIGO = 1");
        Plano(30, "ABERTURA DE CAIXA", "D");
        Plano(31, "SANGRIA DE CAIXA", "C");
        Plano(32, "SUPRIMENTO DE CAIXA", "D");
        Conta(5, "CAIXA 02", "S");
        dados->Executa("INSERT INTO USUARIOS (CODIGO, LOGIN, ATIVO, SUPERVISOR) VALUES (7, 'CAIXA', 'S', 'N')");
        dados->Executa("INSERT INTO USUARIOS (CODIGO, LOGIN, SENHA, ECAIXA, ATIVO, SUPERVISOR) "
                       "VALUES (8, 'CHEFE', ?, 'C', 'S', 'S')",
                       {TDados::ProtegeSenha("CHEFE123")});
        dados->Executa("INSERT INTO VENDAS_TERMINAIS (NOME, EH_CAIXA, EMPRESA, TIPOIMPRESSORA, MODELO, COLUNAS) "
                       "VALUES (?, 'S', 1, '2', 'TEXTO', 48)",
                       {TDados::Getcomputer()});
        dados->Commit();
        dados->AbreEmpresa();
        dados->AbreTerminalRow();
        dados->vUsuario = "CAIXA";
        dados->eSupervisor = false;
    }

    // The data module again, with a program folder of the test's own (the slips are written there).
    void PastaDoPrograma()
    {
        const QString exe = pasta.filePath(QStringLiteral("programa")) + QLatin1Char('/');
        QDir().mkpath(exe);
        auto d = std::make_unique<TDados>(nullptr, exe);
        QString erro;
        ASSERT_TRUE(d->Conectar(dados->Config(), &erro)) << erro.toStdString();
        d->idEmpresa = dados->idEmpresa;
        d->idUsuario = dados->idUsuario;
        d->vUsuario = dados->vUsuario;
        d->eSupervisor = dados->eSupervisor;
        d->idCaixa = dados->idCaixa;
        d->Lote = dados->Lote;
        d->vConta = dados->vConta;
        d->AbreEmpresa();
        d->AbreTerminalRow();
        dados = std::move(d);
    }

    // Register `conta` open for the operator under shift `lote` with an opening float, as an
    // opening leaves it (TDados::idCaixa, Lote and vConta set).
    void TurnoAberto(int conta, int lote, const char* fundo)
    {
        dados->Executa("UPDATE CONTAS SET SITUACAO = 'A', LOTE = ?, ID_USUARIO = 7, DATA_ABERTURA = '2026-03-20' "
                       "WHERE CODIGO = ?",
                       {lote, conta});
        Movimento(conta, lote, 7, 0, fundo, "0", "ABERTURA DE CAIXA ");
        dados->idCaixa = conta;
        dados->Lote = lote;
        dados->vConta = dados->Valor("SELECT DESCRICAO FROM CONTAS WHERE CODIGO = ?", {conta}).toString();
    }
    // One register-ledger row.
    void Movimento(int conta, int lote, int usuario, int venda, const char* entrada, const char* saida,
                   const char* historico = "MOVIMENTO")
    {
        dados->Executa("INSERT INTO CONTAS_MOVIMENTO (CODIGO, ID_CONTA_CAIXA, ID_USUARIO, HISTORICO, DATA, ENTRADA, "
                       "SAIDA, FKVENDA, LOTE) VALUES ((SELECT COALESCE(MAX(CODIGO), 0) + 1 FROM CONTAS_MOVIMENTO), ?, "
                       "?, ?, '2026-03-20', ?, ?, ?, ?)",
                       {conta, usuario, QString::fromUtf8(historico), QString::fromLatin1(entrada),
                        QString::fromLatin1(saida), venda, lote});
        dados->Commit();
    }
    // A sale of the shift: its ledger row and one payment line per (method, amount).
    void Venda(int venda, int conta, int lote, const std::vector<std::pair<int, const char*>>& pagamentos)
    {
        Currency total;
        for (const auto& [forma, valor] : pagamentos) {
            total += Dinheiro(valor);
            dados->Executa("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, TOTAL) VALUES "
                           "((SELECT COALESCE(MAX(CODIGO), 0) + 1 FROM VENDAS_FPG), ?, ?, ?, ?)",
                           {venda, forma, QString::fromLatin1(valor), QString::fromLatin1(valor)});
        }
        Movimento(conta, lote, 7, venda, qPrintable(total.toString(2)), "0", "REF.VENDA");
    }
    // A receivable received at the register under shift `lote` with payment method `forma`.
    void Recebimento(int lote, int forma, const char* valor)
    {
        dados->Executa("INSERT INTO CRRECEBIMENTO (CODIGO, DATA, FKUSUARIO, ID_SUBCAIXA, FK_FORMA_PGTO, "
                       "VALOR_RECEBIDO) VALUES ((SELECT COALESCE(MAX(CODIGO), 0) + 1 FROM CRRECEBIMENTO), "
                       "'2026-03-20', 7, ?, ?, ?)",
                       {lote, forma, QString::fromLatin1(valor)});
        dados->Commit();
    }
};

// The same shop for the windows: the data module as the program's (`Dados`), the windows a screen
// opens answered by the test (`janelas`), the login and the supervisor scripted (`acesso`, approver 8).
class LojaTurnoTelas : public LojaTurno
{
protected:
    testsupport::JanelasRoteiro* janelas = nullptr;
    std::optional<TServico<ServicoJanelas>::Troca> trocaJanelas;
    testsupport::AcessoRoteiro* acesso = nullptr;
    std::optional<TServico<ServicoAcesso>::Troca> trocaAcesso;
    TDados* anterior = nullptr;

    void SetUp() override
    {
        LojaTurno::SetUp();
        if (HasFatalFailure()) return;
        anterior = Dados;
        Dados = dados.get();
        trocaJanelas.emplace(testsupport::InstalarJanelas(janelas));
        trocaAcesso.emplace(testsupport::InstalarAcesso(acesso));
        acesso->supervisor = 8;
    }
    void TearDown() override
    {
        trocaAcesso.reset();
        trocaJanelas.reset();
        Dados = anterior;
        LojaTurno::TearDown();
    }
    // A key pressed at `w` (with its text, when it types one).
    static void Tecla(QWidget* w, int tecla, const QString& texto = {})
    {
        QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
        QApplication::sendEvent(w, &e);
        QApplication::processEvents();
    }
};

} // namespace financeiroteste
