#include "backoffice/comum/telas/GroupPeriodo.h"

#include "common/base/Ambiente.h"
#include "common/base/FiscException.h"
#include "common/base/ServicoDialogo.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {
QDate hoje()
{
    return TAmbiente::Atual().Agora().date();
}
} // namespace

TGroupPeriodo::TGroupPeriodo(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("GroupPeriodo"));
    setFrameShape(QFrame::Panel);
    lblPeriodo = new QLabel(m_datas.Titulo01_Periodo, this);
    cbPeriodo = new QComboBox(this);
    cbPeriodo->setObjectName(QStringLiteral("cbPeriodo"));
    cbPeriodo->setFixedWidth(155);
    lblInicial = new QLabel(m_datas.Titulo02_Inicial, this);
    lblFinal = new QLabel(m_datas.Titulo03_Final, this);
    edtInicial = new QLineEdit(this);
    edtInicial->setObjectName(QStringLiteral("edtInicial"));
    edtFinal = new QLineEdit(this);
    edtFinal->setObjectName(QStringLiteral("edtFinal"));
    for (QLineEdit* e : {edtInicial, edtFinal}) {
        e->setInputMask(QStringLiteral("99/99/9999"));
        e->setFixedWidth(82);
        e->setText(Texto(hoje()));
        connect(e, &QLineEdit::editingFinished, this, [this, e] { SairDoCampo(e); });
    }
    const QStringList& captions = TDatas::Captions();
    for (int i = 0; i < captions.size(); ++i) cbPeriodo->addItem(captions[i], i);
    cbPeriodo->setCurrentIndex(int(m_datas.Intervalo));
    connect(cbPeriodo, qOverload<int>(&QComboBox::activated), this,
            [this](int i) { SetIntervalo(static_cast<TIntervalo>(cbPeriodo->itemData(i).toInt())); });
    // Leaving the picker: the focus goes to a widget outside it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* antes, QWidget* agora) {
        if (m_validando || !antes || !isAncestorOf(antes) || (agora && isAncestorOf(agora))) return;
        SairDoGrupo();
    });
    Layout();
}

TGroupPeriodo::~TGroupPeriodo() = default;

QString TGroupPeriodo::Texto(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

void TGroupPeriodo::Layout()
{
    const int topo = m_datas.TopoInicio();
    const int lista = std::max(155, lblPeriodo->sizeHint().width() + 3);
    const int campoI = std::max(82, lblInicial->sizeHint().width() + 3);
    const int campoF = std::max(82, lblFinal->sizeHint().width() + 3);
    const int alturaRotulo = lblPeriodo->sizeHint().height();
    lblPeriodo->move(10, topo);
    cbPeriodo->setFixedWidth(lista);
    cbPeriodo->move(10, topo + alturaRotulo);
    edtInicial->setFixedWidth(campoI);
    edtFinal->setFixedWidth(campoF);
    if (m_datas.Posicao == TPosicao::tpHorizontal) {
        const int xI = 10 + lista + 10, xF = xI + campoI + 10;
        lblInicial->move(xI, topo);
        edtInicial->move(xI, topo + alturaRotulo);
        lblFinal->move(xF, topo);
        edtFinal->move(xF, topo + alturaRotulo);
        setMinimumSize(std::max(360, xF + campoF + 10), topo + alturaRotulo + cbPeriodo->sizeHint().height() + 6);
    } else {
        int y = topo + alturaRotulo + cbPeriodo->sizeHint().height() + 3;
        lblInicial->move(10, y);
        y += alturaRotulo;
        edtInicial->move(10, y);
        y += edtInicial->sizeHint().height();
        lblFinal->move(10, y);
        y += alturaRotulo;
        edtFinal->move(10, y);
        setMinimumSize(190, y + edtFinal->sizeHint().height() + 6);
    }
}

void TGroupPeriodo::SetIntervalo(TIntervalo i)
{
    m_datas.Intervalo = i;
    cbPeriodo->setCurrentIndex(int(i));
    const auto [inicio, fim] = m_datas.Periodo(i, hoje());
    edtInicial->setText(Texto(inicio));
    edtFinal->setText(Texto(fim));
    m_dataInicial = inicio.startOfDay();
    m_dataFinal = fim.startOfDay();
    emit OnChange();
}

void TGroupPeriodo::SetPosicao(TPosicao p)
{
    m_datas.Posicao = p;
    Layout();
}

void TGroupPeriodo::SetTopoInicio(int topo)
{
    m_datas.SetTopoInicio(topo);
    Layout();
}

void TGroupPeriodo::SetTitulos(const QString& periodo, const QString& inicial, const QString& final_)
{
    m_datas.DefinirTitulos(periodo, inicial, final_);
    lblPeriodo->setText(m_datas.Titulo01_Periodo);
    lblInicial->setText(m_datas.Titulo02_Inicial);
    lblFinal->setText(m_datas.Titulo03_Final);
    Layout();
}

QDateTime TGroupPeriodo::DataInicial() const
{
    const QDate d = LerDataDoCampo(edtInicial->text());
    if (!d.isValid()) throw EArgumentoInvalido(QStringLiteral("'%1' não é uma data válida").arg(edtInicial->text()));
    return d.startOfDay();
}

QDateTime TGroupPeriodo::DataFinal() const
{
    const QDate d = LerDataDoCampo(edtFinal->text());
    if (!d.isValid()) throw EArgumentoInvalido(QStringLiteral("'%1' não é uma data válida").arg(edtFinal->text()));
    return d.startOfDay();
}

void TGroupPeriodo::SairDoCampo(QLineEdit* campo)
{
    const QDate d = LerDataDoCampo(campo->text());
    campo->setText(Texto(d.isValid() ? d : hoje()));
    // The other field may still hold a half-typed text (it is put right when it is left): no date then.
    m_dataInicial = LerDataDoCampo(edtInicial->text()).startOfDay();
    m_dataFinal = LerDataDoCampo(edtFinal->text()).startOfDay();
}

bool TGroupPeriodo::SairDoGrupo()
{
    if (PeriodoPodeSair(m_datas.ValidarDataFinal, edtInicial->text(), edtFinal->text())) {
        const QDate i = LerDataDoCampo(edtInicial->text()), f = LerDataDoCampo(edtFinal->text());
        m_dataInicial = i.startOfDay();
        m_dataFinal = f.startOfDay();
        emit OnChange();
        return true;
    }
    m_validando = true;
    TDialogo::Avisar(QStringLiteral("Atenção"), QStringLiteral("Datas invalidas"),
                     {QStringLiteral("Informe o período corretamente.")});
    edtFinal->setFocus();
    m_validando = false;
    return false;
}
